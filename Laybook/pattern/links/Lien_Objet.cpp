/*
 * Builds, copies, stores and compares links, which join two vectors by a straight line or a curve,
 * and walks the chain of links held by a group. A link does not own its ends, and its destructor
 * frees the style alone, so the curve has to be dealt with separately. The curve points to the
 * same two ends as its link, and copying, reading, inverting and replacing keep them in step.
 * Writing, reading and skipping follow one record layout that varies with the version and must
 * change together. A walk keeps its place in the group's single Lien_Courant.
 */
#include "Laybook/pattern/links/Lien_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>
#include <QDataStream>

#include <memory>

namespace {

// Record versions at which the link record gained its fields.
constexpr int k_Version_Lieu_Complet = 401;
constexpr int k_Version_Identifiant_Courbe = 390;
constexpr int k_Version_Type = 310;
// Tested with >=, so a record of version 4100 already has the style. The three limits above are
// tested with >: a curve identifier, for one, first appears in version 391.
constexpr int k_Version_Style = 4100;

bool memePosition(t_Point_KIV const* a, t_Point_KIV const* b, double delta)
{
    return Egal_Vecteur_Delta(a, b, delta);
}

// Up to version 401 a record has no lieu field, and the contour is assumed. The stream is checked
// before the lookup, so that values from a cut record are not taken for a place.
t_Point_KIV* lireLieuEtTrouverVecteur(QDataStream& stream, int version, t_Lieux_Groupe& lieux)
{
    qint16 index_groupe = 0;
    qint16 gabarit = 0;
    qint16 lieu = e_Lieu_Contour;
    qint16 index = 0;
    if (version > k_Version_Lieu_Complet)
        stream >> index_groupe >> gabarit >> lieu >> index;
    else
        stream >> index_groupe >> gabarit >> index;
    Exiger_Flux(stream);
    return Exiger_Trouve(lieux.Avoir_Vecteur(true, gabarit, static_cast<e_Lieu_Point>(lieu), index, index_groupe));
}

// Slots 2 to 9 get empty vectors: the group's recalculation places them.
std::unique_ptr<Courbe_Objet> lireCourbeLien(QDataStream& stream, int version, t_Point_KIV* v1, t_Point_KIV* v2)
{
    std::unique_ptr<Courbe_Objet> courbe(Nouvelle_Courbe());
    if (version > k_Version_Identifiant_Courbe) {
        const CDbID id = CDbID::read(stream);
        Exiger_Flux(stream);
        courbe->Set_Num_ID(id);
    }
    courbe->Vecteur_Ctl->read(stream, version);
    Exiger_Flux(stream);
    // Slots count from 1 here and Vecteurs from 0, so slots 1 and 10 are Vecteurs[0] and
    // Vecteurs[9]. The ends are the link's own V1 and V2, not copies.
    Set_Courbe_Vect_I(courbe.get(), v1, 1);
    Set_Courbe_Vect_I(courbe.get(), v2, 10);
    for (short k = 2; k <= 9; ++k)
        Set_Courbe_Vect_I(courbe.get(), new t_Point_KIV(), k);
    return courbe;
}

void sauterCourbeLien(QDataStream& stream, int version)
{
    if (version > k_Version_Identifiant_Courbe)
        t_Objet_KIV::Skip_ID(stream);
    t_Point_KIV::skip(stream, version);
}

bool contientLien(t_NIntListe<Lien_Objet*> const& liste, Lien_Objet const* lien)
{
    for (t_Elem<Lien_Objet*>* e = liste.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur == lien)
            return true;
    }
    return false;
}

} // namespace

Lien_Objet::Lien_Objet()
{
    Initialiser_Lien();
    Trait = new t_Trait_Info();
}

Lien_Objet::Lien_Objet(Lien_Objet const* source, t_Point_KIV* premier, t_Point_KIV* second, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    Initialise_Selon_Lien_Source(*source, premier, second, mode);
}

Lien_Objet::Lien_Objet(Lien_Objet const& source, Gabarit_Objet const* de, Gabarit_Objet const* vers, CDbCopie mode)
    : t_Objet_KIV(&source, mode)
{
    Initialise_Selon_Lien_Source(source, Vecteur_Equivalent(de, vers, source.V1, mode == 0),
                                 Vecteur_Equivalent(de, vers, source.V2, mode == 0), mode);
}

// Unlike the other copies, this one adds itself to a group, at the end of the chain of vers. Both
// ends must have an equivalent there, which is checked before the curve and style are made.
Lien_Objet::Lien_Objet(Lien_Objet const* source, Groupe_Objet const* de, Groupe_Objet* vers, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    KIV_ASSERT(vers != nullptr);
    t_Point_KIV* premier = Vecteur_Equivalent(de, vers, source->V1, mode == 0);
    t_Point_KIV* second = Vecteur_Equivalent(de, vers, source->V2, mode == 0);
    KIV_ASSERT(premier != nullptr && second != nullptr);
    Initialise_Selon_Lien_Source(*source, premier, second, mode);
    // A constructor that throws runs no destructor: what the copy rule made is freed here.
    try {
        G_Ajouter_Un_Lien_Fin(vers, this);
    } catch (...) {
        Retire_Et_Detruit_Courbe_De_Lien(this);
        delete Trait;
        Trait = nullptr;
        throw;
    }
    // A link may touch the axis without a pair of its own: only a paired link is renamed.
    if (mode == 0 && vers->Miroir != nullptr && vers->Miroir->Chercher_Elem_Ayant_ID(source->Get_Num_ID()) != nullptr)
        vers->Miroir->Remplacer(source->Get_Num_ID(), Get_Num_ID());
}

// Courbe, V1 and V2 are left alone, so whoever destroys a link settles its curve first, as
// Lien_Emprunte does by clearing the field before Detruire_Lien.
Lien_Objet::~Lien_Objet()
{
    // The chained-with-curve check belongs to Detruire_Lien: a destructor never throws.
    delete Trait;
    Trait = nullptr;
}

void Lien_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    if (Courbe == nullptr)
        return;
    liste->Ajouter_Fin(Courbe);
    Courbe->Ajouter_Sous_Objets(liste);
}

// Clears the fields without freeing what they point to, so a style or curve already held must be
// released or handed on before the call.
void Lien_Objet::Initialiser_Lien()
{
    Lien_Suivant = nullptr;
    V1 = nullptr;
    V2 = nullptr;
    Courbe = nullptr;
    Type = 0;
    Trait = nullptr;
}

void Lien_Objet::Initialise_Selon_Lien_Source(Lien_Objet const& source, t_Point_KIV* premier, t_Point_KIV* second,
                                              CDbCopie mode)
{
    // Everything is built aside first, so a refused copy leaves nothing behind.
    std::unique_ptr<Courbe_Objet> courbe;
    if (source.Courbe != nullptr) {
        Courbe_Objet const* origine = source.Courbe;
        t_Point_KIV* debut = nullptr;
        t_Point_KIV* fin = nullptr;
        // The curve may run against the link. For a source link from A to B whose curve runs from
        // B to A, and new ends A' and B', debut is B' and fin is A', so the copied curve keeps its
        // own sense. A curve whose ends are not those of the link is refused.
        if (source.V1 == origine->Extremite(1) && source.V2 == origine->Extremite(2)) {
            debut = premier;
            fin = second;
        } else if (source.V1 == origine->Extremite(2) && source.V2 == origine->Extremite(1)) {
            debut = second;
            fin = premier;
        } else {
            KIV_FAIL("Location aberrant.");
        }
        courbe.reset(new Courbe_Objet(origine, false, mode));
        courbe->Vecteurs[0] = debut;
        courbe->Vecteurs[9] = fin;
    }
    std::unique_ptr<t_Trait_Info> trait(new t_Trait_Info(*source.Trait));
    delete Trait;
    Initialiser_Lien();
    V1 = premier;
    V2 = second;
    Courbe = courbe.release();
    Type = source.Type;
    Trait = trait.release();
}

e_Type_Trait Lien_Objet::Avoir_Type_Trait() const
{
    if (Trait == nullptr)
        return static_cast<e_Type_Trait>(-1);
    return Trait->Type;
}

// The curve is turned together with the ends; otherwise a curve that started at V1 would now start
// at V2.
void Lien_Objet::Inverser()
{
    std::swap(V1, V2);
    if (Courbe != nullptr)
        Courbe->Inverser();
}

// Turns the curve, not the link, and compares by address: V1 has to be one of the curve's two ends
// for them to line up.
void Lien_Objet::Synchroniser_Avec_Courbe()
{
    if (Courbe != nullptr && Courbe->Extremite(1) != V1)
        Courbe->Inverser();
}

// The ends may match in either order. Two curves are compared by their control vectors alone, and
// a straight link never matches a curved one.
bool Lien_Objet::Est_A_Meme_Position_Que(Lien_Objet const& autre, double delta) const
{
    const bool memes_extremites = (memePosition(V1, autre.V1, delta) && memePosition(V2, autre.V2, delta))
        || (memePosition(V1, autre.V2, delta) && memePosition(V2, autre.V1, delta));
    if (!memes_extremites)
        return false;
    if (autre.Courbe == nullptr)
        return Courbe == nullptr;
    return Courbe != nullptr && memePosition(Courbe->Vecteur_Ctl, autre.Courbe->Vecteur_Ctl, delta);
}

bool Lien_Objet::Est_A_Meme_Position_Que(Lien_Objet const& autre) const
{
    return Est_A_Meme_Position_Que(autre, 0.00001);
}

// The comparison is exact, with no tolerance, and the curve is not looked at: a curved link that
// starts and ends at one position counts as null.
bool Lien_Objet::Est_Nul()
{
    return V1->x == V2->x && V1->y == V2->y;
}

namespace {

// Four 16-bit fields, 8 bytes for a place, in the order lireLieuEtTrouverVecteur reads them; skip
// counts on that size.
void ecrireLieu(QDataStream& stream, short gabarit, e_Lieu_Point lieu, short index, short index_groupe)
{
    stream << qint16(index_groupe) << qint16(gabarit) << qint16(lieu) << qint16(index);
}

// A null vector is written as e_Lieu_Aucun with zeros.
void ecrireLieu(QDataStream& stream, t_Lieux_Groupe& lieux, t_Point_KIV const* vecteur)
{
    short gabarit = 0;
    e_Lieu_Point lieu = e_Lieu_Aucun;
    short index = 0;
    short index_groupe = 0;
    if (vecteur != nullptr)
        lieux.Avoir_Index(*vecteur, &gabarit, &lieu, &index, &index_groupe);
    ecrireLieu(stream, gabarit, lieu, index, index_groupe);
}

} // namespace

void writePointIndex(QDataStream& stream, Groupe_Objet const* groupe, t_Point_KIV const* vecteur)
{
    short gabarit = 0;
    e_Lieu_Point lieu = e_Lieu_Aucun;
    short index = 0;
    short index_groupe = 0;
    if (vecteur != nullptr)
        Gr_Avoir_Index_Vecteur(*groupe, *vecteur, &gabarit, &lieu, &index, &index_groupe);
    ecrireLieu(stream, gabarit, lieu, index, index_groupe);
}

// Prepares the places of the group for this one link; to write many links, make one t_Lieux_Groupe
// and pass it to the other overload.
void Lien_Objet::write(QDataStream& stream, int version, Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Lieux_Groupe lieux(*groupe);
    write(stream, version, lieux);
}

void Lien_Objet::write(QDataStream& stream, int version, t_Lieux_Groupe& lieux)
{
    Write_ID(stream);
    ecrireLieu(stream, lieux, V1);
    ecrireLieu(stream, lieux, V2);
    // The flag tells the reader whether a curve follows. Its identifier and control vector are
    // stored; its ends come from the link, and its inner vectors are placed again after reading.
    if (Courbe != nullptr) {
        stream << qint16(1);
        Courbe->Write_ID(stream);
        Courbe->Vecteur_Ctl->write(stream, version);
    } else {
        stream << qint16(0);
    }
    stream << qint16(Type);
    if (version >= k_Version_Style)
        Trait->write(stream);
}

void Lien_Objet::read(QDataStream& stream, int version, Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Lieux_Groupe lieux(*groupe);
    read(stream, version, lieux);
}

void Lien_Objet::read(QDataStream& stream, int version, t_Lieux_Groupe& lieux)
{
    // Read aside, committed at the end: a refused record leaves the link as it was
    // and frees the curve it had begun.
    CDbID id = Get_Num_ID();
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        id = CDbID::read(stream);
        Exiger_Flux(stream);
    }
    t_Point_KIV* premier = lireLieuEtTrouverVecteur(stream, version, lieux);
    t_Point_KIV* second = lireLieuEtTrouverVecteur(stream, version, lieux);
    qint16 const drapeau = Lire_Entier_Exige(stream);
    // The deleter frees the curve with its inner vectors if the type or style that follows cannot
    // be read.
    std::unique_ptr<Courbe_Objet, void (*)(Courbe_Objet*)> courbe(nullptr, &Vider_Et_Detruire_Courbe);
    if (drapeau != 0)
        courbe.reset(lireCourbeLien(stream, version, premier, second).release());
    qint16 const type = version > k_Version_Type ? Lire_Entier_Exige(stream) : qint16(0);
    // Starting from the current style means that a record older than 4100 leaves it unchanged.
    t_Trait_Info trait(*Trait);
    if (version >= k_Version_Style) {
        trait.read(stream);
        Exiger_Flux(stream);
    }
    Set_Num_ID(id);
    V1 = premier;
    V2 = second;
    Courbe = courbe.release();
    Type = type;
    *Trait = trait;
}

void Lien_Objet::skip(QDataStream& stream, int version)
{
    if (version > t_Objet_KIV::k_Version_Identifiant)
        t_Objet_KIV::Skip_ID(stream);
    // Two places of four 16-bit fields make 16 bytes; without the lieu field, two of three make
    // 12.
    stream.skipRawData(version > k_Version_Lieu_Complet ? 16 : 12);
    qint16 drapeau = 0;
    stream >> drapeau;
    if (drapeau != 0)
        sauterCourbeLien(stream, version);
    if (version > k_Version_Type)
        stream.skipRawData(2);
    if (version >= k_Version_Style)
        t_Trait_Info::skip(stream);
}

Lien_Objet* Nouveau_Lien()
{
    return new Lien_Objet();
}

// Copies the two ends as well, unlike the constructors, which take vectors already made; the
// caller receives both along with the link. The unique_ptrs free them if building the link throws,
// and let go once it stands.
Lien_Objet* Copie_Lien(Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    std::unique_ptr<t_Point_KIV> premier(Copie_Le_Vecteur(lien->V1));
    std::unique_ptr<t_Point_KIV> second(Copie_Le_Vecteur(lien->V2));
    Lien_Objet* copie = new Lien_Objet(lien, premier.get(), second.get(), 0);
    premier.release();
    second.release();
    return copie;
}

// Refuses a link that has a successor, both ends and a curve all at once; clearing one of these
// lets it through. The curve is not freed here, and the caller's pointer is set to null.
void Detruire_Lien(Lien_Objet** lien)
{
    KIV_ASSERT(lien != nullptr && *lien != nullptr);
    Lien_Objet* const l = *lien;
    // Refused before anything is freed: the destructor itself never throws.
    KIV_ASSERT(!(l->Lien_Suivant != nullptr && l->V1 != nullptr && l->V2 != nullptr && l->Courbe != nullptr));
    delete l;
    *lien = nullptr;
}

void Retire_Et_Detruit_Courbe_De_Lien(Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    if (lien->Courbe == nullptr)
        return;
    Vider_Et_Detruire_Courbe(lien->Courbe);
    lien->Courbe = nullptr;
}

t_Point_KIV* L_Get_V1(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->V1;
}

t_Point_KIV* L_Get_V2(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->V2;
}

t_Point_KIV* L_Get_V1_Ou_V2(Lien_Objet const* lien, short n)
{
    KIV_ASSERT(lien != nullptr);
    if (n == 1)
        return lien->V1;
    if (n == 2)
        return lien->V2;
    return nullptr;
}

// Compares by address; null means that the vector is not an end of this link.
t_Point_KIV* L_Autre_Vecteur_Lien(Lien_Objet* lien, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(lien != nullptr && vecteur != nullptr);
    if (vecteur == lien->V1)
        return lien->V2;
    if (vecteur == lien->V2)
        return lien->V1;
    return nullptr;
}

bool L_Est_Dans_Ce_Lien(Lien_Objet* lien, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(lien != nullptr && vecteur != nullptr);
    return vecteur == lien->V1 || vecteur == lien->V2;
}

bool L_Est_Lien_Courbe(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Courbe != nullptr;
}

Courbe_Objet* L_Get_Courbe_Lien(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Courbe;
}

short L_Get_Type(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Type;
}

void L_Set_Type(Lien_Objet* lien, short type)
{
    KIV_ASSERT(lien != nullptr);
    lien->Type = type;
}

void L_Set_V1(Lien_Objet* lien, t_Point_KIV* vecteur)
{
    KIV_ASSERT(lien != nullptr && vecteur != nullptr);
    lien->V1 = vecteur;
}

void L_Set_V2(Lien_Objet* lien, t_Point_KIV* vecteur)
{
    KIV_ASSERT(lien != nullptr && vecteur != nullptr);
    lien->V2 = vecteur;
}

// Accepts null, unlike L_Set_V1 and L_Set_V2: Lien_Emprunte relies on this to hand back its
// borrowed ends. The ends of a curve on the link are not changed.
void L_Set_V1_V2(Lien_Objet* lien, t_Point_KIV* v1, t_Point_KIV* v2)
{
    KIV_ASSERT(lien != nullptr);
    lien->V1 = v1;
    lien->V2 = v2;
}

// The curve held before is not freed, so the caller must still have hold of it; null makes the
// link straight.
void L_Set_Courbe_Lien(Lien_Objet* lien, Courbe_Objet* courbe)
{
    KIV_ASSERT(lien != nullptr);
    lien->Courbe = courbe;
}

t_Trait_Info* Avoir_Trait_Info(Lien_Objet const& lien)
{
    return lien.Trait;
}

// The ends may be shared with neighbouring links, whose selection then changes too.
void Set_Selection_Lien(Lien_Objet* lien, bool selection)
{
    KIV_ASSERT(lien != nullptr);
    Set_Selection_Vecteur(lien->V1, selection);
    Set_Selection_Vecteur(lien->V2, selection);
    if (lien->Courbe != nullptr)
        Set_Selection_Courbe(lien->Courbe, selection);
}

bool Get_Selection_Lien(Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    if (!Get_Selection_Vecteur(lien->V1) || !Get_Selection_Vecteur(lien->V2))
        return false;
    return lien->Courbe == nullptr || Get_Selection_Courbe(lien->Courbe);
}

void Copier_Proprietes_Graphiques(Lien_Objet const& source, Lien_Objet* cible)
{
    KIV_ASSERT(cible != nullptr);
    cible->Trait->Copier_Proprietes_Graphiques(*source.Trait);
}

// Compares the reals with exact equality and leaves out drawing state such as Sens,
// Distance_Depart and Est_Fin.
bool Est_Meme_Proprietes_Graphiques(Lien_Objet const& a, Lien_Objet const& b)
{
    t_Trait_Info const& ta = *a.Trait;
    t_Trait_Info const& tb = *b.Trait;
    return ta.Type == tb.Type && ta.Reel_1 == tb.Reel_1 && ta.Reel_2 == tb.Reel_2 && ta.Reel_3 == tb.Reel_3;
}

// Changes at most one of V1 and V2, then passes the replacement to the curve so that both keep the
// same end. A vector that is not an end leaves V1 and V2 as they were.
void L_Remplacer_Vecteur(Lien_Objet* lien, t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(lien != nullptr && ancien != nullptr && nouveau != nullptr);
    if (lien->V1 == ancien)
        lien->V1 = nouveau;
    else if (lien->V2 == ancien)
        lien->V2 = nouveau;
    if (lien->Courbe != nullptr)
        C_Remplacer_Vecteur(lien->Courbe, ancien, nouveau);
}

// The ends are compared by address, in either order, where Est_A_Meme_Position_Que compares
// positions. Two curves on the same ends are equal when their control vectors are.
bool Egal_Lien(Lien_Objet* a, Lien_Objet* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    const bool memes = (a->V1 == b->V1 && a->V2 == b->V2) || (a->V1 == b->V2 && a->V2 == b->V1);
    if (!memes)
        return false;
    if (a->Courbe != nullptr && b->Courbe != nullptr)
        return Egal_Vecteur(*a->Courbe->Vecteur_Ctl, *b->Courbe->Vecteur_Ctl);
    return a->Courbe == nullptr && b->Courbe == nullptr;
}

// Counts links, not ends, from premier onwards: in the chain A-B, B-C, C-D the vector B gives 2,
// and a link with the vector at both ends adds 1.
short Nb_Occurence_De_V_Dans_Liste(Lien_Objet* premier, t_Point_KIV* vecteur)
{
    short nombre = 0;
    for (Lien_Objet* lien = premier; lien != nullptr; lien = lien->Lien_Suivant) {
        if (lien->V1 == vecteur || lien->V2 == vecteur)
            ++nombre;
    }
    return nombre;
}

Lien_Objet* G_Liens(Groupe_Objet* groupe)
{
    return G_Avoir_Premier_Lien(groupe);
}

Lien_Objet* G_Avoir_Premier_Lien(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premier_Lien;
}

Lien_Objet* G_Premier_Lien(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // The cursor is walking state, not part of the group's value.
    const_cast<Groupe_Objet*>(groupe)->Lien_Courant = groupe->Premier_Lien;
    return groupe->Lien_Courant;
}

bool G_Fin_Lien(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Lien_Courant == nullptr;
}

// Also moves the cursor to the last link, which disturbs a walk in progress. An empty group gives
// null.
Lien_Objet* G_Dernier_Lien(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Lien_Objet* lien = groupe->Premier_Lien;
    while (lien != nullptr && lien->Lien_Suivant != nullptr)
        lien = lien->Lien_Suivant;
    groupe->Lien_Courant = lien;
    return lien;
}

// *code is 0 on success, 2030 without a group, and 2010 when the link is not in the chain, which
// leaves the cursor null. A null link clears the cursor and still gives 0.
void G_Ajuster_Lien_Courant(Groupe_Objet* groupe, Lien_Objet* lien, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    if (groupe == nullptr) {
        *code = 2030;
        return;
    }
    if (lien == nullptr) {
        groupe->Lien_Courant = nullptr;
        return;
    }
    groupe->Lien_Courant = groupe->Premier_Lien;
    while (groupe->Lien_Courant != nullptr && groupe->Lien_Courant != lien)
        groupe->Lien_Courant = groupe->Lien_Courant->Lien_Suivant;
    if (groupe->Lien_Courant == nullptr)
        *code = 2010;
}

// Keeps what the list already holds and appends the links it lacks, compared by address. Each test
// scans the list, so the cost grows with the number of links times its length.
void Gr_Ajouter_Liens_A_Liste(Groupe_Objet* groupe, t_NIntListe<Lien_Objet*>& liste)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (!contientLien(liste, lien))
            liste.Ajouter_Fin(lien);
    }
}
