#include "Laybook/cutting/CutInfoObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDataStream>
#include <QList>

namespace KivSystem {

namespace {

// The fold tolerance of a new cut information, in centimetres.
constexpr double kTolerancePli = 0.006;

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

CDbMorceauxTableObject::CDbMorceauxTableObject() : Morceaux(new t_NIntListe_Indicee<t_Morceau>())
{
}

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
    : Depart_Utilisateur(source.Depart_Utilisateur), Rang_Cut(source.Rang_Cut), Velocite(source.Velocite),
      Sens_Horaire(source.Sens_Horaire), Initialise_Fait(source.Initialise_Fait), Index_Depart(source.Index_Depart),
      Contour_Interne(source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr),
      Tolerance_Pli(source.Tolerance_Pli), Index_Layer(source.Index_Layer), Morceaux(source.Morceaux),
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
    CDbVecteursObjectTable* contour =
        source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr;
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
    Detruire_Liste_De_Vecteurs(&Contour_Interne);
    if (Morceaux.Morceaux != nullptr)
        Vider_Liste_Morceaux(Morceaux.Morceaux);
    if (Coins != nullptr) {
        Vider_Coins(Coins);
        delete Coins;
        Coins = nullptr;
    }
}

void CDbMorceauxTableObject::Echange_Contenu(CDbMorceauxTableObject* other)
{
    KIV_ASSERT(other != nullptr);
    std::swap(Morceaux, other->Morceaux);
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

short CDbMorceauxTableObject::Get_Nb_Morceaux() const
{
    KIV_NOT_BUILT_YET();
}

void CDbMorceauxTableObject::Destruction_Explicite()
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Purger_Listes_PointsMK()
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Destruction_Explicite()
{
    KIV_NOT_BUILT_YET();
}

short CDbCutInfoObject::Get_Index_Depart() const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Borner_Index_Depart(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbCutInfoObject::Point_Depart_Bizarre() const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Inverser()
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject* CDbCutInfoObject::Point_Depart(short) const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject* CDbCutInfoObject::Point_Arret(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Retirer_Morceau_Selon_Point(CDbMarkPointObject const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::write(QDataStream&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::read(QDataStream&, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Initialise(CDbVecteursObjectTable*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Initialise(CDbVecteursObjectTable*, bool)
{
    KIV_NOT_BUILT_YET();
}

short CDbCutInfoObject::Trouver_Depart_Coin(t_Acces_Liste_Vecteurs const&, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbCutInfoObject::Valider_Nouveau_Depart(t_Acces_Liste_Vecteurs const&, short, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CDbCutInfoObject::Set_Index_Depart_Selon_Vieux_Depart(t_Acces_Liste_Vecteurs const&, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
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

short Incremente_Index(short, bool, short)
{
    KIV_NOT_BUILT_YET();
}

short Incremente_Index_2(short, bool, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
