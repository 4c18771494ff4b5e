// The outline record: contour, internal points, curves, seams, corners, contour
// darts, pleats, shirrings and kept sections. The writer always produces the current
// layout; the reader takes every older one, whose blocks came and went and changed
// places over the versions. Every count and record read is checked against the
// stream, so a short or damaged record is refused instead of read as zeros.

#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/Sections.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/outlines/Skip_Frames.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

namespace {

// Versions at which the record changed form.
// Above: the sections.
constexpr int k_Version_Sections = 4590;
// Above: the internal points.
constexpr int k_Version_Points_Internes = 396;
// Above: curves, seams and corners before the darts, and the skeleton flag.
constexpr int k_Version_Coutures = 310;
// From this one to k_Version_Coutures: seams and corners after the shirrings.
constexpr int k_Version_Coutures_Fin = 300;
// At or below: seams in the old form.
constexpr int k_Version_Coutures_Anciennes = 270;
// At or below: the notches of a plain group are oriented once the outline is read.
constexpr int k_Version_Notchs_Non_Orientees = 269;
// From this one: shirrings, the current dart and pleat forms, no closing repeat of
// the first contour vector.
constexpr int k_Version_Shirrings = 250;
// At or below: the seams' sewing segments are placed once the outline is read.
constexpr int k_Version_Placement = 396;
// Above this and up to k_Version_Placement: a curved segment's identifiers were stored.
constexpr int k_Version_Id_Courbe_Couture = 390;

// Every count of the record is 16-bit.
constexpr int k_Max_Elements = 32767;

qint16 lireCompte(QDataStream& stream)
{
    qint16 const n = Lire_Entier_Exige(stream);
    if (n < 0)
        Refuser_Lecture();
    return n;
}

CDbID lireIdentifiant(QDataStream& stream)
{
    CDbID const id = CDbID::read(stream);
    Exiger_Flux(stream);
    return id;
}

template <class T>
int compterChaine(T* premier, T* T::*suivant)
{
    int n = 0;
    for (T* e = premier; e != nullptr && n <= k_Max_Elements; e = e->*suivant)
        ++n;
    return n;
}

// Bounded one past the largest count, so that a ring too long to write is seen.
int compterAnneau(t_Point_KIV const* premier)
{
    int n = 0;
    for (t_Point_KIV const* v = premier; v != nullptr && n <= k_Max_Elements; v = v->Vecteur_Suivant) {
        ++n;
        if (v->Vecteur_Suivant == premier)
            break;
    }
    return n;
}

void ecrireCompte(QDataStream& stream, int n)
{
    stream << qint16(n);
}

template <class T, class Ecrire>
void ecrireChaine(QDataStream& stream, T* premier, T* T::*suivant, Ecrire&& ecrire)
{
    ecrireCompte(stream, compterChaine(premier, suivant));
    for (T* e = premier; e != nullptr; e = e->*suivant)
        ecrire(e);
}

// The seam-data entries of one read, each freed on every exit. An entry whose
// ends were placed no longer owns them: they are the outline's.
class Donnees_Coutures
{
public:
    Donnees_Coutures() = default;
    Donnees_Coutures(Donnees_Coutures const&) = delete;
    Donnees_Coutures& operator=(Donnees_Coutures const&) = delete;
    ~Donnees_Coutures()
    {
        t_Detruire_Donnees_Temp_Couture detruire;
        for (t_Elem<t_Donnees_Temp_Couture*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
            detruire(e->Valeur);
    }
    t_NIntListe<t_Donnees_Temp_Couture*> liste;
};

// Places the sewing segments of seams read from records up to version 396, whose
// ends were stored as points: each end becomes a vector of the outline (one already
// there at the same place when no other end there has another identifier), the
// segment is set between them, and a curved segment gets its curve back.
void Placer_Segment_Interne_Pour_397_Et_Moins(t_NIntListe<t_Donnees_Temp_Couture*> const& liste, Gabarit_Objet* gabarit,
                                              short version)
{
    if (version > k_Version_Placement)
        return;
    // An end handed to the outline is the outline's, whatever happens next.
    struct Remises
    {
        ~Remises()
        {
            for (t_Point_KIV** extremite : extremites)
                *extremite = nullptr;
        }
        std::vector<t_Point_KIV**> extremites;
    } remises;
    for (t_Elem<t_Donnees_Temp_Couture*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e)) {
        t_Donnees_Temp_Couture* const donnees = e->Valeur;
        for (t_Point_KIV** extremite : {&donnees->Vecteur_Interne_1, &donnees->Vecteur_Interne_2}) {
            KIV_ASSERT(*extremite != nullptr);
            bool conflit = false;
            for (t_Elem<t_Donnees_Temp_Couture*>* f = liste.Get_Premier_Elem(); f != nullptr && !conflit;
                 f = liste.Get_Suivant(f)) {
                for (t_Point_KIV const* autre : {f->Valeur->Vecteur_Interne_1, f->Valeur->Vecteur_Interne_2}) {
                    if (autre != nullptr && Egal_Vecteur(*autre, **extremite)
                        && autre->Get_Num_ID() != (*extremite)->Get_Num_ID())
                        conflit = true;
                }
            }
            Gestion_Vecteur_Interne_Couture(gabarit, extremite, conflit);
            remises.extremites.push_back(extremite);
        }
        L_Set_V1(donnees->Segment, donnees->Vecteur_Interne_1);
        L_Set_V2(donnees->Segment, donnees->Vecteur_Interne_2);
        if (donnees->Vecteur_Controle != nullptr) {
            Courbe_Objet* courbe = nullptr;
            Generer_Courbe_Dans_Lien_Droit(donnees->Segment, donnees->Vecteur_Controle, &courbe);
            Calcule_Courbe(courbe);
            if (version > k_Version_Id_Courbe_Couture) {
                courbe->Vecteur_Ctl->Set_Num_ID(donnees->Vecteur_Controle->Get_Num_ID());
                if (donnees->Id_Courbe != CDbID::ID_Inconnu)
                    courbe->Set_Num_ID(donnees->Id_Courbe);
            }
            Detruire_Vecteur_Objet(&donnees->Vecteur_Controle);
        }
    }
}

// A new seam from the registered factory at the end of the outline's list.
t_Couture* nouvelleCouture(Gabarit_Objet* gabarit)
{
    t_Couture* couture = t_Couture::Get_Createur()->Creer_Couture();
    COU_Ajouter_Couture_Fin(gabarit, couture);
    return couture;
}

void lireCoins(QDataStream& stream, int version, Gabarit_Objet* gabarit)
{
    for (qint16 n = lireCompte(stream); n > 0; --n) {
        t_Coin_Couture* coin = new t_Coin_Couture();
        COIN_Ajouter_Coin_Fin(gabarit, coin);
        coin->read(stream, version, gabarit);
        Exiger_Flux(stream);
    }
}

} // namespace

void Gabarit_Objet::write(QDataStream& stream, int version, Groupe_Objet const* groupe)
{
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(this);
    std::vector<Courbe_Objet*> const courbes = Courbes_En_Ordre(this);
    // The counts are 16-bit: a larger outline is refused before anything is written.
    for (int n : {compterAnneau(Premier_Vecteur), Get_Nb_Points_Internes(),
                  compterChaine(Premiere_Courbe, &Courbe_Objet::Courbe_Suivante),
                  compterChaine(Premiere_Couture, &t_Couture::Couture_Suivante),
                  compterChaine(Premier_Coin, &t_Coin_Couture::Coin_Suivant),
                  compterChaine(Premiere_Pince, &t_Pince_Contour::Pince_Suivante),
                  compterChaine(Premier_Pli, &t_Pli::Pli_Suivant),
                  compterChaine(Premier_Shirring, &t_Shirring::Shirring_Suivant)}) {
        if (n > k_Max_Elements)
            KIV_FAIL("Unexpected error.");
    }

    Get_Num_ID().write(stream);
    ecrireCompte(stream, int(contour.size()));
    // Walked with the cursor, which a whole turn leaves on the first vector.
    t_Point_KIV* v = G_Premier_Vecteur_Contour(this);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        v->write(stream, version);
        v = G_Suivant_Vecteur_Contour(this);
    }

    ecrireCompte(stream, Get_Nb_Points_Internes());
    t_Iter_Points_Internes internes(*Points_Internes);
    t_Point_KIV* interne = nullptr;
    while (internes.Suivant(&interne))
        interne->write(stream, version);

    ecrireCompte(stream, int(courbes.size()));
    for (Courbe_Objet* courbe : courbes) {
        courbe->Get_Num_ID().write(stream);
        courbe->Vecteur_Ctl->write(stream, version);
        for (t_Point_KIV const* vecteur : courbe->Vecteurs)
            stream << qint16(vecteur != nullptr ? G_Avoir_Index_Contour(this, vecteur) : 0);
    }

    ecrireChaine(stream, Premiere_Couture, &t_Couture::Couture_Suivante,
                 [&](t_Couture* couture) { couture->write(stream, version, this); });
    ecrireChaine(stream, Premier_Coin, &t_Coin_Couture::Coin_Suivant,
                 [&](t_Coin_Couture* coin) { coin->write(stream, version, this); });
    ecrireChaine(stream, Premiere_Pince, &t_Pince_Contour::Pince_Suivante,
                 [&](t_Pince_Contour* pince) { pince->write(stream, version, groupe, this); });
    ecrireChaine(stream, Premier_Pli, &t_Pli::Pli_Suivant,
                 [&](t_Pli* pli) { pli->write(stream, version, groupe, this); });
    ecrireChaine(stream, Premier_Shirring, &t_Shirring::Shirring_Suivant,
                 [&](t_Shirring* shirring) { shirring->write(stream, version, this); });
    // The skeleton is no longer kept.
    stream << qint16(0);
    if (version > k_Version_Sections)
        KivSystem::writeSections(stream, Sections);
}

void Gabarit_Objet::read(QDataStream& stream, int version, Groupe_Objet* groupe, t_Gradation const*, t_Gest_Frames*,
                         bool complet)
{
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        Read_ID(stream);
        Exiger_Flux(stream);
    }

    for (qint16 n = lireCompte(stream); n > 0; --n) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        G_Ajouter_Un_Vecteur_Contour(this, point, nullptr);
        point->read(stream, version);
        Exiger_Flux(stream);
    }
    // Older records closed the contour with a repeat of its first vector.
    if (version < k_Version_Shirrings && Premier_Vecteur != nullptr) {
        t_Point_KIV* dernier = Premier_Vecteur->Vecteur_Precedent;
        G_Retirer_Un_Vecteur_Contour(groupe, this, dernier);
        Detruire_Vecteur_Objet(&dernier);
    }

    if (version > k_Version_Points_Internes) {
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            std::unique_ptr<t_Point_KIV> point(Nouveau_Vecteur_Objet());
            point->read(stream, version);
            Exiger_Flux(stream);
            Ajoute_Point_Interne(point.release());
        }
    }

    auto lireCourbes = [&] {
        for (qint16 n = lireCompte(stream); n > 0; --n)
            G_Ajouter_Une_Courbe_Fin(this, readContourCurve(stream, version));
    };

    Donnees_Coutures donnees;
    if (version > k_Version_Coutures) {
        lireCourbes();
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            nouvelleCouture(this)->read(stream, version, this, donnees.liste);
            Exiger_Flux(stream);
        }
        lireCoins(stream, version, this);
        Placer_Segment_Interne_Pour_397_Et_Moins(donnees.liste, this, short(version));
    }

    for (qint16 n = lireCompte(stream); n > 0; --n) {
        t_Pince_Contour* pince = PIC_Nouvelle_Pince_Contour();
        PIC_Gab_Ajouter_Pince_Fin(this, pince);
        if (version < k_Version_Shirrings)
            pince->readBefore250(stream, version, groupe, this);
        else if (complet)
            pince->read(stream, version, groupe, this);
        else
            pince->PIC_Skip(stream, version);
        Exiger_Flux(stream);
    }

    if (version <= k_Version_Coutures)
        lireCourbes();

    for (qint16 n = lireCompte(stream); n > 0; --n) {
        t_Pli* pli = PLI_Nouveau_Pli();
        PLI_Gab_Ajouter_Pli_Fin(this, pli);
        if (version < k_Version_Shirrings)
            pli->readBefore250(stream, version, groupe, this);
        else
            pli->read(stream, version, groupe, this);
        Exiger_Flux(stream);
    }

    if (version >= k_Version_Shirrings) {
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            t_Shirring* shirring = SHR_Nouveau_Shirring();
            SHR_Gab_Ajouter_Shirring_Fin(this, shirring);
            shirring->read(stream, version, this);
            Exiger_Flux(stream);
        }
    }
    PLI_Gab_Placer_Centres_Lus(this, version);

    if (version <= k_Version_Coutures_Anciennes) {
        bool const horaire = Est_Sens_Horaire(this);
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            nouvelleCouture(this)->readOldFormat(stream, version, this, horaire);
            Exiger_Flux(stream);
        }
        COU_Reparer_Segments_Internes_Inverses(this);
    } else if (version >= k_Version_Coutures_Fin && version <= k_Version_Coutures) {
        // Each seam's segment is placed before the next seam and the corners are read.
        for (qint16 n = lireCompte(stream); n > 0; --n) {
            Donnees_Coutures de_la_couture;
            nouvelleCouture(this)->read(stream, version, this, de_la_couture.liste);
            Exiger_Flux(stream);
            Placer_Segment_Interne_Pour_397_Et_Moins(de_la_couture.liste, this, short(version));
        }
        lireCoins(stream, version, this);
    }
    if (version <= k_Version_Notchs_Non_Orientees && groupe != nullptr && !groupe->Est_Piece)
        Calcule_Orientation_Notch_Sur_Vecteur(this);
    if (version > k_Version_Coutures && Lire_Entier_Exige(stream) != 0)
        t_Skip_Ctl::CTL_Skip_Squelette(stream, short(version));

    if (version > k_Version_Sections) {
        Sections = KivSystem::readSections(stream, QMap<unsigned int, KivSystem::SectionHandler>());
        Exiger_Flux(stream);
    }
}

Courbe_Objet* Gabarit_Objet::readContourCurve(QDataStream& stream, int version)
{
    std::unique_ptr<Courbe_Objet> courbe(new Courbe_Objet());
    if (version > t_Objet_KIV::k_Version_Identifiant)
        courbe->Set_Num_ID(lireIdentifiant(stream));
    courbe->Vecteur_Ctl->read(stream, version);
    Exiger_Flux(stream);
    std::array<t_Point_KIV*, 10> vecteurs{};
    for (t_Point_KIV*& vecteur : vecteurs)
        vecteur = G_Avoir_Vecteur_Contour_Lecture(this, Lire_Entier_Exige(stream));

    // Every slot is checked before one is set: a curve that took vectors of the
    // ring it does not own would free them with itself while the ring still holds them.
    for (t_Point_KIV* vecteur : vecteurs)
        KIV_ASSERT(vecteur != nullptr);
    for (t_Point_KIV* extremite : {vecteurs[0], vecteurs[9]}) {
        if (extremite->Type_Vecteur == 3)
            KIV_FAIL("Unexpected error.");
    }
    std::set<t_Point_KIV*> const internes(vecteurs.begin() + 1, vecteurs.begin() + 9);
    if (internes.size() != 8 || internes.count(vecteurs[0]) != 0 || internes.count(vecteurs[9]) != 0)
        Refuser_Lecture();
    bool avant = true;
    bool arriere = true;
    for (std::size_t k = 1; k < 8; ++k) {
        avant = avant && vecteurs[k]->Vecteur_Suivant == vecteurs[k + 1];
        arriere = arriere && vecteurs[k]->Vecteur_Precedent == vecteurs[k + 1];
    }
    if (!avant && !arriere)
        Refuser_Lecture();
    for (t_Point_KIV* interne : internes) {
        Courbe_Objet* autre = nullptr;
        if (G_Est_Intermediaire_Dans_Courbe(this, interne, &autre)
            || G_Est_Extremite_Dans_Courbe(this, interne, &autre))
            Refuser_Lecture();
    }

    for (short i = 1; i <= 10; ++i)
        Set_Courbe_Vect_I(courbe.get(), vecteurs[std::size_t(i - 1)], i);
    return courbe.release();
}
