#include "Laybook/marker/contours/VecteursObjectTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QSet>
#include <QVector>

namespace KivSystem {

CDbVecteursObjectTable::CDbVecteursObjectTable() = default;

CDbVecteursObjectTable::CDbVecteursObjectTable(short n) : Points(n > 0 ? n : 0)
{
}

CDbVecteursObjectTable::CDbVecteursObjectTable(CDbVecteursObjectTable const* other) : Points(other->Points)
{
    for (CDbMarkPointObject& point : Points) {
        if (point.Punch != nullptr)
            point.Punch = new t_Punch_Carac(*point.Punch);
    }
}

CDbMarkPointObject& CDbVecteursObjectTable::operator[](short i)
{
    return Points[i];
}

CDbMarkPointObject const& CDbVecteursObjectTable::operator[](short i) const
{
    return Points[i];
}

void CDbVecteursObjectTable::push_back(CDbMarkPointObject p)
{
    Points.push_back(p);
}

void Detruire_Liste_De_Vecteurs(CDbVecteursObjectTable** p)
{
    KIV_ASSERT(p != nullptr);
    CDbVecteursObjectTable* liste = *p;
    if (liste == nullptr)
        return;
    // Copies of one point share its record (a closed contour's last point is often a
    // copy of its first): each record is freed once.
    QSet<t_Punch_Carac*> liberes;
    for (CDbMarkPointObject& point : liste->getPointObjectTable()) {
        if (point.Punch != nullptr && !liberes.contains(point.Punch)) {
            liberes.insert(point.Punch);
            delete point.Punch;
        }
        point.Punch = nullptr;
    }
    delete liste;
    *p = nullptr;
}

void Detruire_Le_Handle_Liste_De_Vecteurs(CDbVecteursObjectTable** p)
{
    KIV_ASSERT(p != nullptr);
    delete *p;
    *p = nullptr;
}

CDbVecteursObjectTable* Nouvelle_Liste_De_N_Vecteurs(short n)
{
    if (n < 0)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));
    auto* liste = new CDbVecteursObjectTable();
    QVector<CDbMarkPointObject>& points = liste->getPointObjectTable();
    points.reserve(n);
    for (short i = 0; i < n; ++i) {
        // A blank point: characteristic 0, where a default point has 1.
        CDbMarkPointObject point;
        point.Caracteristique = 0;
        points.push_back(point);
    }
    return liste;
}

void CDbVecteursObjectTable::Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(CDbMarkPointObject, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::insert(short, CDbMarkPointObject)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::remove(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Inverser_Ordre_Sommets_Liste_Vect()
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Rotation_Fine_Liste_Vect(double*)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Sym_X_Liste_Vect(double)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Add_Vect_Liste_Vect(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

double CDbVecteursObjectTable::Aire() const
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Englobant(Rect_Reel*, CDbMarkPointObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbVecteursObjectTable::Est_Dans_Liste_Vect(t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbVecteursObjectTable::Est_Clic_Dans_Point_Vecteur(bool, t_Point2D const&, double, e_Pour_Notch, short*) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbVecteursObjectTable::Verifier_Deux_fois_Si_Polygone() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbVecteursObjectTable::Est_Symetrique_liste_vect(CDbMarkPointObject const&, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel, bool, bool, bool, bool,
                                                                           Rect_Reel*, Rect_Reel*)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::write(QDataStream&, short, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::read(QDataStream&, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbVecteursObjectTable::readPieceGrandeur(QDataStream&, short, bool, CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Ajoute_Sur_Liste_De_Vecteurs(CDbVecteursObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Dupliquer_Liste_Vect(CDbVecteursObjectTable*, CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Copie_Liste_Vect(CDbVecteursObjectTable*, CDbVecteursObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

void From_LVecteursPtr_To_Liste_VoidPtr(t_Acces_Liste_Vecteurs const&, t_NIntListe_Indicee<CDbMarkPointObject const*>*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
