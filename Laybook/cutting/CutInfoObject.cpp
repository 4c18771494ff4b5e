#include "Laybook/cutting/CutInfoObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QDataStream>
#include <QList>

#include <memory>

namespace KivSystem {

namespace {

// Two section ends closer than this in both coordinates make no section.
constexpr double kEgaliteMorceau = 0.00006;

// The section at a 0-based position; AssertionError outside the table.
CDbMorceauxTableObject::t_Morceau const& Morceau_A(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau> const* liste,
                                                   short i)
{
    KIV_ASSERT(liste != nullptr && i >= 0 && i < liste->Get_Nb_Elements());
    return liste->SeekIth(i)->Valeur;
}

void Liberer_Morceau(CDbMorceauxTableObject::t_Morceau const& morceau)
{
    delete morceau.first;
    delete morceau.second;
}

void Copier_Morceaux(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau> const& source,
                     t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau>* cible)
{
    t_IterNIntListe<CDbMorceauxTableObject::t_Morceau> iter(&source);
    CDbMorceauxTableObject::t_Morceau morceau;
    while (iter.Suivant(&morceau)) {
        cible->Ajouter_Fin(CDbMorceauxTableObject::t_Morceau(new CDbMarkPointObject(*morceau.first),
                                                             new CDbMarkPointObject(*morceau.second)));
    }
}

void Vider_Liste_Morceaux(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau>* liste)
{
    CDbMorceauxTableObject::t_Morceau morceau;
    while (liste->Pop(morceau))
        Liberer_Morceau(morceau);
}

void Copier_Coins(QList<CDbMarkPointObject*> const& source, QList<CDbMarkPointObject*>* cible)
{
    for (CDbMarkPointObject* coin : source)
        cible->append(new CDbMarkPointObject(*coin));
}

void Vider_Coins(QList<CDbMarkPointObject*>* coins)
{
    qDeleteAll(*coins);
    coins->clear();
}

} // namespace

CDbMorceauxTableObject::CDbMorceauxTableObject() : Morceaux(new t_NIntListe_Indicee<t_Morceau>()) {}

CDbMorceauxTableObject::CDbMorceauxTableObject(CDbMorceauxTableObject const& source)
    : Morceaux(new t_NIntListe_Indicee<t_Morceau>())
{
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
}

CDbMorceauxTableObject& CDbMorceauxTableObject::operator=(CDbMorceauxTableObject const& source)
{
    if (this == &source)
        return *this;
    if (Morceaux == nullptr)
        Morceaux = new t_NIntListe_Indicee<t_Morceau>();
    Vider_Liste_Morceaux(Morceaux);
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
    return *this;
}

CDbMorceauxTableObject::~CDbMorceauxTableObject()
{
    if (Morceaux == nullptr)
        return;
    Vider_Liste_Morceaux(Morceaux);
    delete Morceaux;
}

CDbMorceauxTableIter::CDbMorceauxTableIter(CDbMorceauxTableObject const& table)
    : Iter(new t_IterNIntListe<CDbMorceauxTableObject::t_Morceau>(table.Morceaux))
{
}

CDbMorceauxTableIter::~CDbMorceauxTableIter()
{
    delete Iter;
}

CDbCutInfoObject::CDbCutInfoObject()
{
    Aux_Construction();
}

CDbCutInfoObject::CDbCutInfoObject(CDbCutInfoObject const& source)
    : Depart_Utilisateur(source.Depart_Utilisateur),
      Rang_Cut(source.Rang_Cut),
      Velocite(source.Velocite),
      Sens_Horaire(source.Sens_Horaire),
      Initialise_Fait(source.Initialise_Fait),
      Index_Depart(source.Index_Depart),
      Contour_Interne(source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr),
      Tolerance_Pli(source.Tolerance_Pli),
      Index_Layer(source.Index_Layer),
      Morceaux(source.Morceaux),
      Coins(new QList<CDbMarkPointObject*>())
{
    if (source.Coins != nullptr)
        Copier_Coins(*source.Coins, Coins);
}

CDbCutInfoObject& CDbCutInfoObject::operator=(CDbCutInfoObject const& source)
{
    if (this == &source)
        return *this;
    // Everything that can fail is built before anything is freed.
    CDbVecteursObjectTable* contour
        = source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr;
    CDbMorceauxTableObject morceaux(source.Morceaux);
    Depart_Utilisateur = source.Depart_Utilisateur;
    Rang_Cut = source.Rang_Cut;
    Velocite = source.Velocite;
    Sens_Horaire = source.Sens_Horaire;
    Initialise_Fait = source.Initialise_Fait;
    Index_Depart = source.Index_Depart;
    Tolerance_Pli = source.Tolerance_Pli;
    Index_Layer = source.Index_Layer;
    Detruire_Liste_De_Vecteurs(&Contour_Interne);
    Contour_Interne = contour;
    Morceaux.Echange_Contenu(&morceaux);
    if (Coins == nullptr)
        Coins = new QList<CDbMarkPointObject*>();
    Vider_Coins(Coins);
    if (source.Coins != nullptr)
        Copier_Coins(*source.Coins, Coins);
    return *this;
}

CDbCutInfoObject::~CDbCutInfoObject()
{
    Aux_Destruction();
}

void CDbCutInfoObject::Aux_Construction()
{
    Rang_Cut = 0;
    Index_Depart = 1;
    Depart_Utilisateur = false;
    Coins = new QList<CDbMarkPointObject*>();
    Velocite = 100;
    Sens_Horaire = CDbMarkerShareGlobales::instance()->getParvexClockWise();
    Initialise_Fait = false;
    Contour_Interne = nullptr;
    Index_Layer = 0;
}

void CDbCutInfoObject::Aux_Destruction()
{
    Purger_Listes_PointsMK();
    delete Coins;
    Coins = nullptr;
}

void CDbCutInfoObject::Purger_Listes_PointsMK()
{
    Detruire_Liste_De_Vecteurs(&Contour_Interne);
    if (Morceaux.Morceaux != nullptr)
        Morceaux.Vider_Morceaux();
    if (Coins != nullptr)
        Vider_Coins(Coins);
}

void CDbCutInfoObject::Construction_Explicite()
{
    Aux_Construction();
    Morceaux.Construction_Explicite();
}

void CDbCutInfoObject::Destruction_Explicite()
{
    Aux_Destruction();
    Morceaux.Destruction_Explicite();
}

short CDbCutInfoObject::Get_Index_Depart() const
{
    return Index_Depart <= 0 ? short(1) : Index_Depart;
}

void CDbCutInfoObject::Borner_Index_Depart(short n)
{
    if (Index_Depart <= 0 || Index_Depart > n)
        Index_Depart = 1;
}

bool CDbCutInfoObject::Point_Depart_Bizarre() const
{
    return Index_Depart <= 0;
}

void CDbCutInfoObject::Inverser()
{
    Sens_Horaire = !Sens_Horaire;
    Morceaux.Inverser_Morceaux();
}

short CDbCutInfoObject::Nb_Coins() const
{
    return static_cast<short>(Coins->size());
}

CDbMarkPointObject* CDbCutInfoObject::Point_Coin(short i) const
{
    KIV_ASSERT(i >= 0 && i < Coins->size());
    return Coins->at(i);
}

CDbMarkPointObject* CDbCutInfoObject::Point_Depart(short i) const
{
    return Morceaux.Get_Pt_Depart(i);
}

CDbMarkPointObject* CDbCutInfoObject::Point_Arret(short i) const
{
    return Morceaux.Get_Pt_Arret(i);
}

void CDbCutInfoObject::Ajouter_Morceau(CDbMarkPointObject const& start, CDbMarkPointObject const& stop)
{
    if (start.equal(stop, kEgaliteMorceau))
        return;
    Morceaux.Ajouter_Points_Depart_Arret(start, stop);
}

void CDbCutInfoObject::Retirer_Morceau_Selon_Point(CDbMarkPointObject const& point)
{
    Morceaux.Retirer_Morceaux_Selon_Point(point);
}

void CDbCutInfoObject::write(QDataStream& stream, short) const
{
    stream << Rang_Cut << Get_Index_Depart() << qint16(Depart_Utilisateur ? 1 : 0) << Velocite
           << qint16(Sens_Horaire ? 1 : 0);
}

void CDbCutInfoObject::read(QDataStream& stream, short version)
{
    // A short record changes nothing.
    qint16 rang = 0;
    qint16 depart = 0;
    qint16 utilisateur = 0;
    qint16 velocite = 0;
    qint16 horaire = 0;
    stream >> rang >> depart;
    if (version > 400)
        stream >> utilisateur;
    stream >> velocite >> horaire;
    if (stream.status() != QDataStream::Ok)
        return;
    Rang_Cut = rang;
    // Kept as read: the polygon reader bounds it once the contour is known.
    Index_Depart = depart;
    Depart_Utilisateur = utilisateur != 0;
    Velocite = velocite;
    Sens_Horaire = horaire != 0;
}

void CDbMorceauxTableObject::Echange_Contenu(CDbMorceauxTableObject* other)
{
    KIV_ASSERT(other != nullptr);
    std::swap(Morceaux, other->Morceaux);
}

short CDbMorceauxTableObject::Get_Nb_Morceaux() const
{
    return static_cast<short>(Morceaux->Get_Nb_Elements());
}

CDbMarkPointObject* CDbMorceauxTableObject::Get_Pt_Depart(short i) const
{
    return Morceau_A(Morceaux, i).first;
}

CDbMarkPointObject* CDbMorceauxTableObject::Get_Pt_Arret(short i) const
{
    return Morceau_A(Morceaux, i).second;
}

void CDbMorceauxTableObject::Ajouter_Points_Depart_Arret(CDbMarkPointObject const& start,
                                                         CDbMarkPointObject const& stop)
{
    std::unique_ptr<CDbMarkPointObject> depart(new CDbMarkPointObject(start));
    std::unique_ptr<CDbMarkPointObject> arret(new CDbMarkPointObject(stop));
    Morceaux->Ajouter_Fin(t_Morceau(depart.get(), arret.get()));
    depart.release();
    arret.release();
}

bool CDbMorceauxTableObject::Retirer_Morceaux_Selon_Point(CDbMarkPointObject const& point)
{
    t_NIntListe_Indicee<t_Morceau> gardes;
    bool retire = false;
    t_Morceau morceau;
    while (Morceaux->Pop(morceau)) {
        if (Egal_Vecteur(*morceau.first, point) || Egal_Vecteur(*morceau.second, point)) {
            Liberer_Morceau(morceau);
            retire = true;
        } else {
            gardes.Ajouter_Fin(morceau);
        }
    }
    while (gardes.Pop(morceau))
        Morceaux->Ajouter_Fin(morceau);
    return retire;
}

void CDbMorceauxTableObject::Inverser_Morceaux()
{
    t_NIntListe_Indicee<t_Morceau> inverses;
    t_Morceau morceau;
    while (Morceaux->Pop(morceau))
        inverses.Ajouter_Debut(t_Morceau(morceau.second, morceau.first));
    while (inverses.Pop(morceau))
        Morceaux->Ajouter_Fin(morceau);
}

void CDbMorceauxTableObject::Purge_Liste_Morceaux()
{
    Vider_Liste_Morceaux(Morceaux);
}

void CDbMorceauxTableObject::Vider_Morceaux()
{
    Purge_Liste_Morceaux();
}

void CDbMorceauxTableObject::Duplique_Liste_Morceaux(CDbMorceauxTableObject const& source)
{
    KIV_ASSERT(Morceaux->Get_Nb_Elements() == 0);
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
}

void CDbMorceauxTableObject::Construction_Explicite()
{
    // A table in raw storage holds garbage here, never a list to keep.
    Morceaux = new t_NIntListe_Indicee<t_Morceau>();
}

void CDbMorceauxTableObject::Destruction_Explicite()
{
    KIV_ASSERT(Morceaux == nullptr || Morceaux->Get_Nb_Elements() == 0);
    delete Morceaux;
    Morceaux = nullptr;
}

bool CDbMorceauxTableIter::Suivants(CDbMarkPointObject** start, CDbMarkPointObject** stop)
{
    KIV_ASSERT(start != nullptr && stop != nullptr);
    CDbMorceauxTableObject::t_Morceau morceau;
    if (!Iter->Suivant(&morceau))
        return false;
    *start = morceau.first;
    *stop = morceau.second;
    return true;
}

short Incremente_Index(short i, bool backward, short n)
{
    if (backward)
        return i - 1 <= 0 ? n : short(i - 1);
    return i + 1 > n ? short(1) : short(i + 1);
}

short Incremente_Index_2(short i, bool backward, short n)
{
    if (backward)
        return i - 1 <= 0 ? short(n - 1) : short(i - 1);
    return i + 1 >= n ? short(1) : short(i + 1);
}

std::set<short>& CDbCutInfoObject::s_liste_polys_modifies()
{
    static std::set<short> polys;
    return polys;
}

void CDbCutInfoObject::Reset_Liste_Polys_Modifies()
{
    s_liste_polys_modifies().clear();
}

bool CDbCutInfoObject::Est_Sur_Pli(CDbMarkPointObject const&, double) const
{
    KIV_NOT_BUILT_YET();
}

double CDbCutInfoObject::Avoir_Axe_Du_Pli(Rect_Reel const&, short) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbCutInfoObject::Evalue_Depart_Arrivee_Sur_Pli(t_Acces_Liste_Vecteurs const&, double, short*, short*) const
{
    KIV_NOT_BUILT_YET();
}

short CDbCutInfoObject::Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const&, bool, short, Rect_Reel const&,
                                                           short, short&, short&, double&) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbCutInfoObject::Old_Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const&, CDbPolygone const*, short,
                                                              short&, short&, double&) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
