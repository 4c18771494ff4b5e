// The seam record inside the outline record, its older forms, its skipping, and the
// two-int16 vector reference that the contour dart and pleat records share with it.

#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"

#include <memory>
#include <utility>

namespace {

// Record versions at which the seam record changed form.
// Above: the seam and segment identifiers, and the curve identifier.
constexpr int k_Version_Identifiants = 390;
// Above: the segment's ends by place and index instead of two point records.
constexpr int k_Version_Lieux = 396;
// At or below: the old form, one allowance for both sides and the corners built here.
constexpr int k_Version_Ancienne = 270;
// Above: the old form's follow-notch flag and corner flag A.
constexpr int k_Version_Drapeaux_Coin = 249;

// Fixed widths passed over by the skipper.
constexpr int k_Octets_Lieux = 4 * 2;
constexpr int k_Octets_Fin_Courante = 2 * 2 + 2 * 4 + 4 * 2;
constexpr int k_Octets_Debut_Ancienne = 2 + 4 + 2;
constexpr int k_Octets_Drapeaux_Coin = 2 + 2;
constexpr int k_Octets_Milieu_Ancienne = 2 + 4 + 2 + 2 + 4 * 2;

// The old-form kind whose corners take their flags side by side.
constexpr short k_Genre_Coins_Par_Cote = 2;

// Corner types given by the old form.
constexpr short k_Type_Coin_Standard = 1;
constexpr short k_Type_Coin_Cote_Arrivee = 2;
constexpr short k_Type_Coin_Cote_Depart = 3;
constexpr short k_Type_Coin_Biais_Arrivee = 4;
constexpr short k_Type_Coin_Biais_Depart = 5;
constexpr short k_Type_Coin_Coupe_Nulle = 7;
constexpr short k_Type_Coin_Coupe = 8;
constexpr short k_Type_Coin_Reference = 21;
constexpr short k_Type_Coin_Reference_Cote = 23;

bool lireBooleen(QDataStream& stream)
{
    return Lire_Entier_Exige(stream) != 0;
}

CDbID lireIdentifiant(QDataStream& stream)
{
    CDbID const id = CDbID::read(stream);
    Exiger_Flux(stream);
    return id;
}

std::unique_ptr<t_Point_KIV> lirePoint(QDataStream& stream, int version)
{
    std::unique_ptr<t_Point_KIV> point(Nouveau_Vecteur_Objet());
    point->read(stream, version);
    Exiger_Flux(stream);
    return point;
}

void sauterPoint(QDataStream& stream, int version)
{
    t_Point_KIV::skip(stream, version);
    Exiger_Flux(stream);
}

void ecrireBooleen(QDataStream& stream, bool valeur)
{
    KivSystem::writeValue<bool>(stream, valeur);
}

// A segment not yet handed to its seam goes with its curve; its ends belong to the
// outline.
struct DetruireSegment
{
    void operator()(Lien_Objet* lien) const
    {
        Retire_Et_Detruit_Courbe_De_Lien(lien);
        L_Set_V1_V2(lien, nullptr, nullptr);
        Detruire_Lien(&lien);
    }
};
using t_Segment_Lu = std::unique_ptr<Lien_Objet, DetruireSegment>;

// A curve not yet on its segment goes with its control vector and inner vectors.
struct DetruireCourbe
{
    void operator()(Courbe_Objet* courbe) const { Vider_Et_Detruire_Courbe(courbe); }
};

// An end that is neither a contour vector nor an internal point of the outline
// (nor set at all) is written as place 0, which no reader accepts.
void ecrireLieu(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    e_Lieu_Point lieu = e_Lieu_Aucun;
    short index = 0;
    if (vecteur != nullptr)
        G_Avoir_Index_Vecteur(gabarit, vecteur, &lieu, &index);
    stream << qint16(lieu) << qint16(index);
}

t_Point_KIV* lireLieu(QDataStream& stream, Gabarit_Objet const* gabarit)
{
    short const lieu = Lire_Entier_Exige(stream);
    short const index = Lire_Entier_Exige(stream);
    return Exiger_Trouve(G_Avoir_Vecteur_Selon_Index(gabarit, static_cast<e_Lieu_Point>(lieu), index, true));
}

short indexFrontiere(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    return vecteur != nullptr ? G_Avoir_Index_Contour(gabarit, vecteur) : 0;
}

// Indexes past the count go on round the contour, as they always have.
t_Point_KIV* lireFrontiere(QDataStream& stream, Gabarit_Objet* gabarit)
{
    short const index = Lire_Entier_Exige(stream);
    return index > 0 ? G_Avoir_Vecteur_Contour_Lecture(gabarit, index) : nullptr;
}

// A vector just read, resolved against the outline: the outline's own vector at its
// position, or itself become an internal point. It stays ours until that is done.
t_Point_KIV* resoudreVecteurInterne(Gabarit_Objet* gabarit, std::unique_ptr<t_Point_KIV> lu)
{
    t_Point_KIV* vecteur = lu.get();
    Gestion_Vecteur_Interne_Couture(gabarit, &vecteur, false);
    lu.release();
    return vecteur;
}

// The fields of an old-form record, all read before the outline is touched.
struct t_Couture_Ancienne
{
    short Genre = 0;
    double Valeur = 0.0;
    bool Notch = false;
    bool Follow_Notch = false;
    bool Coin_A = false;
    bool Coin_B = false;
    double Distance_De_Coupe = 0.0;
    bool Coin_Premier_Cote = false;
    bool Coin_Second_Cote = false;
    short Reference_Debut = 0;
    short Reference_Fin = 0;
    short Debut = 0;
    short Fin = 0;
};

// The corner type an old-form record gives one side of its seam; `premier` says
// whether that side is the first side in the record's own order (the side of the
// start reference when the contour runs clockwise).
void typerCoinAncien(t_Coin_Couture* coin, t_Couture_Ancienne const& ancienne, e_Cote_Couture cote,
                     t_Point_KIV const* reference, bool premier)
{
    bool const par_cote = ancienne.Genre == k_Genre_Coins_Par_Cote;
    bool const marque = par_cote && (premier ? ancienne.Coin_Premier_Cote : ancienne.Coin_Second_Cote);
    bool const depart = cote == e_Cote_Couture_Depart;
    if (reference != nullptr) {
        COIN_Set_Type(coin, marque ? k_Type_Coin_Reference_Cote : k_Type_Coin_Reference);
    } else if (par_cote) {
        if (marque)
            COIN_Set_Type(coin, depart ? k_Type_Coin_Cote_Depart : k_Type_Coin_Cote_Arrivee);
    } else if (ancienne.Coin_A) {
        short const present = COIN_Get_Type(coin);
        if (present == k_Type_Coin_Biais_Arrivee || present == k_Type_Coin_Biais_Depart)
            COIN_Set_Type(coin, k_Type_Coin_Standard);
        else
            COIN_Set_Type(coin, depart ? k_Type_Coin_Biais_Depart : k_Type_Coin_Biais_Arrivee);
    } else if (ancienne.Coin_B) {
        if (Egal_Zero_KIV(ancienne.Distance_De_Coupe)) {
            COIN_Set_Type(coin, k_Type_Coin_Coupe_Nulle);
        } else {
            COIN_Set_Type(coin, k_Type_Coin_Coupe);
            COIN_Set_Distance_De_Coupe(coin, ancienne.Distance_De_Coupe);
        }
    }
}

} // namespace

void t_Couture::write(QDataStream& stream, int version, Gabarit_Objet const* gabarit) const
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(Segment_Interne != nullptr);
    Courbe_Objet const* const courbe = L_Get_Courbe_Lien(Segment_Interne);
    KIV_ASSERT(courbe == nullptr || courbe->Vecteur_Ctl != nullptr);

    Write_ID(stream);
    Segment_Interne->Write_ID(stream);
    ecrireLieu(stream, gabarit, L_Get_V1(Segment_Interne));
    ecrireLieu(stream, gabarit, L_Get_V2(Segment_Interne));
    stream << qint16(courbe != nullptr ? 1 : 0);
    if (courbe != nullptr) {
        courbe->Vecteur_Ctl->write(stream, version);
        courbe->Write_ID(stream);
    }
    stream << qint16(indexFrontiere(gabarit, Vecteur_Frontiere_1))
           << qint16(indexFrontiere(gabarit, Vecteur_Frontiere_2));
    stream << static_cast<float>(Valeur_De_Couture_1) << static_cast<float>(Valeur_De_Couture_2);
    ecrireBooleen(stream, Est_Variable);
    ecrireBooleen(stream, Est_Follow_Notch);
    ecrireBooleen(stream, Est_Notch_For_Value_1);
    ecrireBooleen(stream, Est_Notch_For_Value_2);
}

void t_Detruire_Donnees_Temp_Couture::operator()(t_Donnees_Temp_Couture* donnees) const
{
    for (t_Point_KIV* vecteur : {donnees->Vecteur_Interne_1, donnees->Vecteur_Interne_2, donnees->Vecteur_Controle})
        delete vecteur;
    delete donnees;
}

void t_Couture::read(QDataStream& stream, int version, Gabarit_Objet* gabarit,
                     t_NIntListe<t_Donnees_Temp_Couture*>& donnees)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(Segment_Interne == nullptr);
    // Read aside and committed at the end: a refused record leaves the seam empty,
    // the list without its entry, and frees everything it had begun.
    CDbID id_couture = Get_Num_ID();
    t_Segment_Lu segment(Nouveau_Lien());
    if (version > k_Version_Identifiants) {
        id_couture = lireIdentifiant(stream);
        segment->Set_Num_ID(lireIdentifiant(stream));
    }

    std::unique_ptr<t_Donnees_Temp_Couture, t_Detruire_Donnees_Temp_Couture> entree(new t_Donnees_Temp_Couture());
    if (version > k_Version_Lieux) {
        t_Point_KIV* const v1 = lireLieu(stream, gabarit);
        t_Point_KIV* const v2 = lireLieu(stream, gabarit);
        L_Set_V1_V2(segment.get(), v1, v2);
    } else {
        entree->Vecteur_Interne_1 = lirePoint(stream, version).release();
        entree->Vecteur_Interne_2 = lirePoint(stream, version).release();
    }
    entree->Segment = segment.get();

    if (Lire_Entier_Exige(stream) != 0) {
        std::unique_ptr<t_Point_KIV> controle = lirePoint(stream, version);
        if (version > k_Version_Lieux) {
            Courbe_Objet* courbe = nullptr;
            Generer_Courbe_Dans_Lien_Droit(segment.get(), controle.get(), &courbe);
            Calcule_Courbe(courbe);
            courbe->Vecteur_Ctl->Set_Num_ID(controle->Get_Num_ID());
            courbe->Set_Num_ID(lireIdentifiant(stream));
        } else {
            // The ends are placed only once the whole outline is read: the control
            // vector and the curve's identifier wait with them in the entry.
            if (version > k_Version_Identifiants)
                entree->Id_Courbe = lireIdentifiant(stream);
            entree->Vecteur_Controle = controle.release();
        }
    }

    t_Point_KIV* const frontiere_1 = lireFrontiere(stream, gabarit);
    t_Point_KIV* const frontiere_2 = lireFrontiere(stream, gabarit);
    double const valeur_1 = Lire_Reel_Fini(stream);
    double const valeur_2 = Lire_Reel_Fini(stream);
    bool const variable = lireBooleen(stream);
    bool const follow_notch = lireBooleen(stream);
    bool const notch_1 = lireBooleen(stream);
    bool const notch_2 = lireBooleen(stream);

    Set_Num_ID(id_couture);
    Segment_Interne = segment.release();
    Vecteur_Frontiere_1 = frontiere_1;
    Vecteur_Frontiere_2 = frontiere_2;
    Valeur_De_Couture_1 = valeur_1;
    Valeur_De_Couture_2 = valeur_2;
    Est_Variable = variable;
    Est_Follow_Notch = follow_notch;
    Est_Notch_For_Value_1 = notch_1;
    Est_Notch_For_Value_2 = notch_2;
    Etat = e_Etat_Coutures_Externe;
    donnees.Ajouter_Fin(entree.get());
    entree.release();
}

void t_Couture::readOldFormat(QDataStream& stream, int version, Gabarit_Objet* gabarit, bool horaire)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(Segment_Interne == nullptr);
    // The whole record is read before the outline is touched: the curve flag and
    // control vector come after the internal vectors, whose resolution reads nothing.
    t_Couture_Ancienne ancienne;
    ancienne.Genre = Lire_Entier_Exige(stream);
    ancienne.Valeur = Lire_Reel_Fini(stream);
    ancienne.Notch = lireBooleen(stream);
    if (version > k_Version_Drapeaux_Coin) {
        ancienne.Follow_Notch = lireBooleen(stream);
        ancienne.Coin_A = lireBooleen(stream);
    }
    ancienne.Coin_B = lireBooleen(stream);
    ancienne.Distance_De_Coupe = Lire_Reel_Fini(stream);
    ancienne.Coin_Premier_Cote = lireBooleen(stream);
    ancienne.Coin_Second_Cote = lireBooleen(stream);
    ancienne.Reference_Debut = Lire_Entier_Exige(stream);
    ancienne.Reference_Fin = Lire_Entier_Exige(stream);
    ancienne.Debut = Lire_Entier_Exige(stream);
    ancienne.Fin = Lire_Entier_Exige(stream);
    std::unique_ptr<t_Point_KIV> premier = lirePoint(stream, version);
    std::unique_ptr<t_Point_KIV> second = lirePoint(stream, version);
    std::unique_ptr<Courbe_Objet, DetruireCourbe> courbe;
    if (lireBooleen(stream)) {
        courbe.reset(Nouvelle_Courbe());
        courbe->Vecteur_Ctl->read(stream, version);
        Exiger_Flux(stream);
    }

    t_Point_KIV* const q
        = ancienne.Reference_Debut > 0 ? G_Avoir_Vecteur_Contour_Lecture(gabarit, ancienne.Reference_Debut) : nullptr;
    t_Point_KIV* const r
        = ancienne.Reference_Fin > 0 ? G_Avoir_Vecteur_Contour_Lecture(gabarit, ancienne.Reference_Fin) : nullptr;
    t_Point_KIV* const s = q != nullptr ? q : G_Avoir_Vecteur_Contour_Lecture(gabarit, ancienne.Debut);
    t_Point_KIV* const e = r != nullptr ? r : G_Avoir_Vecteur_Contour_Lecture(gabarit, ancienne.Fin);
    // Only an empty contour names no vector here; the seam would have no boundary.
    if (s == nullptr || e == nullptr)
        throw t_Exception_IO_Semantique(0);

    // The record does not say which internal vector is at which end.
    double const a = t_Point2D::Distance(*premier, *s);
    double const b = t_Point2D::Distance(*premier, *e);
    double const c = t_Point2D::Distance(*second, *e);
    double const d = t_Point2D::Distance(*second, *s);
    if (a > b && c > d)
        std::swap(premier, second);
    if (q != nullptr)
        *premier = static_cast<t_Point2D const&>(*q);
    if (r != nullptr)
        *second = static_cast<t_Point2D const&>(*r);

    t_Point_KIV* const v1 = resoudreVecteurInterne(gabarit, std::move(premier));
    t_Point_KIV* const v2 = resoudreVecteurInterne(gabarit, std::move(second));

    t_Segment_Lu segment(Nouveau_Lien());
    if (horaire)
        L_Set_V1_V2(segment.get(), v1, v2);
    else
        L_Set_V1_V2(segment.get(), v2, v1);
    if (courbe != nullptr) {
        // The curve runs from the first internal vector to the second whatever the
        // direction; the repair of reversed segments after the last seam settles it.
        Set_Courbe_Vect_I(courbe.get(), v1, 1);
        Set_Courbe_Vect_I(courbe.get(), v2, 10);
        for (short k = 2; k <= 9; ++k)
            Set_Courbe_Vect_I(courbe.get(), Nouveau_Vecteur_Objet(), k);
        L_Set_Courbe_Lien(segment.get(), courbe.release());
    }

    Segment_Interne = segment.release();
    Vecteur_Frontiere_1 = horaire ? s : e;
    Vecteur_Frontiere_2 = horaire ? e : s;
    Valeur_De_Couture_1 = ancienne.Valeur;
    Valeur_De_Couture_2 = ancienne.Valeur;
    Est_Variable = false;
    Est_Follow_Notch = ancienne.Follow_Notch;
    Est_Notch_For_Value_1 = ancienne.Notch;
    Est_Notch_For_Value_2 = ancienne.Notch;

    for (e_Cote_Couture cote = e_Cote_Couture_Depart; cote <= e_Cote_Couture_Arrivee; cote++) {
        // The side the record's start reference stands for when the contour runs
        // clockwise, its end reference otherwise.
        bool const premier_cote = horaire == (cote == e_Cote_Couture_Depart);
        t_Coin_Couture* coin = nullptr;
        if (t_Couture* voisine = COU_Avoir_Couture_Adjacente_Selon_V_Interne(gabarit, this, cote))
            coin = COIN_Avoir_Coin_Selon_Couture(gabarit, voisine, COU_Avoir_Autre_Cote(cote));
        // Also when the seam found has no corner there yet: a seam whose two internal
        // vectors merged finds itself before its start corner is made.
        if (coin == nullptr) {
            std::unique_ptr<t_Coin_Couture> nouveau(new t_Coin_Couture());
            COIN_Ajouter_Coin_Fin(gabarit, nouveau.get());
            coin = nouveau.release();
            COIN_Set_Est_Coin_User(coin, true);
        }
        COIN_Set_Couture(coin, COIN_Avoir_Cote_Coin(cote), this);
        typerCoinAncien(coin, ancienne, cote, premier_cote ? q : r, premier_cote);
    }
}

void t_Couture::skip(QDataStream& stream, int version)
{
    if (version > k_Version_Identifiants)
        CDbID::skip(stream);
    if (version <= k_Version_Ancienne) {
        KivSystem::skipBytes(stream, k_Octets_Debut_Ancienne);
        if (version > k_Version_Drapeaux_Coin)
            KivSystem::skipBytes(stream, k_Octets_Drapeaux_Coin);
        KivSystem::skipBytes(stream, k_Octets_Milieu_Ancienne);
        Exiger_Flux(stream);
        sauterPoint(stream, version);
        sauterPoint(stream, version);
        if (Lire_Entier_Exige(stream) != 0)
            sauterPoint(stream, version);
        return;
    }
    if (version > k_Version_Identifiants)
        CDbID::skip(stream);
    if (version > k_Version_Lieux) {
        KivSystem::skipBytes(stream, k_Octets_Lieux);
        Exiger_Flux(stream);
    } else {
        Exiger_Flux(stream);
        sauterPoint(stream, version);
        sauterPoint(stream, version);
    }
    if (Lire_Entier_Exige(stream) != 0) {
        sauterPoint(stream, version);
        if (version > k_Version_Identifiants)
            CDbID::skip(stream);
    }
    KivSystem::skipBytes(stream, k_Octets_Fin_Courante);
    Exiger_Flux(stream);
}

void Ecrire_Vecteur_PIC_PLI(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(vecteur != nullptr);
    short rang_1 = 0;
    short rang_2 = 0;
    e_Cote_Couture cote_1 = e_Cote_Couture_Aucun;
    e_Cote_Couture cote_2 = e_Cote_Couture_Aucun;
    if (COU_Est_Vecteur_Interne(gabarit, vecteur, &rang_1, &rang_2, &cote_1, &cote_2) > 0)
        stream << qint16(rang_1) << qint16(cote_1);
    else
        stream << qint16(G_Avoir_Index_Contour(gabarit, vecteur)) << qint16(0);
}

void Ecrire_Vecteur_PIC_PLI_Facultatif(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur)
{
    if (vecteur == nullptr)
        stream << qint16(0) << qint16(0);
    else
        Ecrire_Vecteur_PIC_PLI(stream, gabarit, vecteur);
}

t_Point_KIV* Lire_Vecteur_PIC_PLI(QDataStream& stream, Gabarit_Objet* gabarit, bool facultatif)
{
    KIV_ASSERT(gabarit != nullptr);
    short const premier = Lire_Entier_Exige(stream);
    short const second = Lire_Entier_Exige(stream);
    if (facultatif && premier <= 0)
        return nullptr;
    t_Point_KIV* const vecteur = second > 0
        ? COU_Avoir_Vecteur_Interne_Selon_Index(gabarit, premier, static_cast<e_Cote_Couture>(second))
        : G_Avoir_Vecteur_Contour_Lecture(gabarit, premier);
    return facultatif ? vecteur : Exiger_Trouve(vecteur);
}
