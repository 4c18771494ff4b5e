#include "Laybook/marker/contours/ContourObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

CDbContourObject::CDbContourObject() = default;

CDbContourObject::~CDbContourObject()
{
    Detruire_Liste_De_Vecteurs(&Liste_Vect_Contour[0]);
}

CDbContourTravail::CDbContourTravail(CDbContourObject* owner) : Proprietaire(owner)
{
    if (Proprietaire != nullptr)
        Proprietaire->Contours_Travail.insert(this);
}

CDbContourTravail::~CDbContourTravail()
{
    if (Proprietaire != nullptr)
        Proprietaire->Contours_Travail.erase(this);
}

void Detruire_Contour(CDbContourObject** p)
{
    KIV_ASSERT(p != nullptr);
    delete *p;
    *p = nullptr;
}

void Detruire_Suite_De_Contours(CDbContourObject** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbContourObject* contour = *head;
        *head = contour->Contour_Suivant;
        contour->Contour_Suivant = nullptr;
        Detruire_Contour(&contour);
    }
}

short CDbContourObject::Get_Nb_Points_Premier_Contour() const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject const& CDbContourObject::Get_Point_Premier_Contour(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Rotation_Fine(double*)
{
    KIV_NOT_BUILT_YET();
}

short CDbContourObject::Get_Nb_Points_Dernier_Contour() const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject const& CDbContourObject::Get_Point_Dernier_Contour(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Remplace_Contour(short, CDbVecteursObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Detruis_Contour(short)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Eliminer_Dernier_Contour()
{
    KIV_NOT_BUILT_YET();
}

bool CDbContourObject::A_Au_Moins_Un_Cran_A_Convertir() const
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Calc_Rect_Englobant_Selon_Premier_Contour(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Calc_Rect_Englobant_Selon_Dernier_Contour(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Rot_Contour_90(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Rot_Contour_180(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Rot_Fine_Contour_Autour(double, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Rot_Contour_45_Autour(bool, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Add_Vect_Contours(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObject::Shallow_Copy(CDbContourObject const&)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel const& CDbContourTravail::Get_Rectangle_Englobant() const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject const& CDbContourTravail::Get_Centre() const
{
    KIV_NOT_BUILT_YET();
}

short CDbContourTravail::Get_Nb_Points_Premier_Contour() const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject const& CDbContourTravail::Get_Point_Premier_Contour(short) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbContourObjectIter::Suivant(CDbContourObject**)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Dans_Contour(CDbMarkPointObject const&, CDbContourObject const&)
{
    KIV_NOT_BUILT_YET();
}

void Coord_Extreme_Contour(CDbContourObject*, Point_Extrema*)
{
    KIV_NOT_BUILT_YET();
}

void Sym_Y_Contour(CDbContourObject*, double)
{
    KIV_NOT_BUILT_YET();
}

void Sym_X_Contour(CDbContourObject*, double)
{
    KIV_NOT_BUILT_YET();
}

CDbContourObject* Copie_Liste_Contours(CDbContourObject*)
{
    KIV_NOT_BUILT_YET();
}

void Creer_Contour_Rect_De_Travail(t_Point2D const&, double, double, CDbContourObject**)
{
    KIV_NOT_BUILT_YET();
}

void Creer_Contour_Carre_De_Travail(t_Point2D const&, double, CDbContourObject**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
