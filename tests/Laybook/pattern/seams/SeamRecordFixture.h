#pragma once

// A piece for the seam record tests: one outline with six contour vectors and two
// internal points, seams and corners hung on it field by field, and the entries the
// seam reader hands over, all taken apart when the piece goes.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <vector>

namespace SeamRecordTest {

// An identifier with a given value, as a reader would make it.
inline CDbID idOf(qint32 value)
{
    LaybookTest::Reading r(LaybookTest::recordBytes([&](QDataStream& s) { s << value; }));
    return CDbID::read(r.stream);
}

inline qint32 valueOf(CDbID const& id)
{
    LaybookTest::Reading r(LaybookTest::recordBytes([&](QDataStream& s) { id.write(s); }));
    qint32 value = 0;
    r.stream >> value;
    return value;
}

// A plain point record as files of versions 195 to 396 hold it, by its table; the
// point writer knows the current form only.
inline void writeOldPoint(QDataStream& s, int version, float x, float y, qint32 id, qint16 caracteristique = 1)
{
    s << qint16(1) << caracteristique << qint16(0);
    if (version > 389)
        s << qint16(0);
    s << x << y << qint16(0);
    t_Grad_Reguliere().write(s);
    s << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << 0.0f << qint16(-1);
    if (version > 370)
        s << id;
}

// One old-form record by its table; a plain seam along the bottom edge from contour
// vector 1 to contour vector 4 by default, its internal vectors near each end.
struct OldSeam
{
    short genre = 1;
    float valeur = 1.5f;
    bool notch = true;
    bool follow = true;
    bool coin_a = false;
    bool coin_b = false;
    float coupe = 0.0f;
    bool coin_1 = false;
    bool coin_2 = false;
    qint16 ref_debut = 0;
    qint16 ref_fin = 0;
    qint16 debut = 1;
    qint16 fin = 4;
    t_Point2D a{2, 3};
    t_Point2D b{28, 3};
    bool courbe = false;
};

inline QByteArray oldRecord(OldSeam const& o, int version)
{
    return LaybookTest::recordBytes([&](QDataStream& s) {
        s << o.genre << o.valeur << qint16(o.notch);
        if (version > 249)
            s << qint16(o.follow) << qint16(o.coin_a);
        s << qint16(o.coin_b) << o.coupe << qint16(o.coin_1) << qint16(o.coin_2) << o.ref_debut << o.ref_fin << o.debut
          << o.fin;
        writeOldPoint(s, version, float(o.a.x), float(o.a.y), 0);
        writeOldPoint(s, version, float(o.b.x), float(o.b.y), 0);
        s << qint16(o.courbe ? 1 : 0);
        if (o.courbe)
            writeOldPoint(s, version, 15, -3, 0);
    });
}

// The entries a seam reader appended, freed with the vectors in them.
struct Entries
{
    Entries() = default;
    Entries(Entries const&) = delete;
    Entries& operator=(Entries const&) = delete;
    ~Entries()
    {
        for (t_Elem<t_Donnees_Temp_Couture*>* e = list.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
            for (t_Point_KIV* v :
                 {e->Valeur->Vecteur_Interne_1, e->Valeur->Vecteur_Interne_2, e->Valeur->Vecteur_Controle})
                delete v;
            delete e->Valeur;
        }
    }
    t_Donnees_Temp_Couture* only() const
    {
        EXPECT_EQ(list.Get_Nb_Elements(), 1);
        return list.Get_Nb_Elements() == 1 ? list.Get_Premier() : nullptr;
    }

    t_NIntListe<t_Donnees_Temp_Couture*> list;
};

// Contour (0,0) (10,0) (20,0) (30,0) (30,20) (0,20): anticlockwise in a y-up frame.
// Internal points (10,5) and (20,5).
class SeamPiece
{
public:
    SeamPiece()
    {
        gabarit = fixture.outline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 20}, {0, 20}});
        contour = LaybookTest::PatternFixture::ring(gabarit);
        internes.push_back(internalPoint(10, 5));
        internes.push_back(internalPoint(20, 5));
    }
    SeamPiece(SeamPiece const&) = delete;
    SeamPiece& operator=(SeamPiece const&) = delete;
    ~SeamPiece()
    {
        for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr;) {
            t_Couture* suivante = c->Couture_Suivante;
            delete c;
            c = suivante;
        }
        gabarit->Premiere_Couture = nullptr;
        for (t_Coin_Couture* k = gabarit->Premier_Coin; k != nullptr;) {
            t_Coin_Couture* suivant = k->Coin_Suivant;
            delete k;
            k = suivant;
        }
        gabarit->Premier_Coin = nullptr;
    }

    // Owned by the outline's holder from here on.
    t_Point_KIV* internalPoint(double x, double y)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        point->Type_Vecteur = 1;
        gabarit->Ajoute_Point_Interne(point);
        return point;
    }

    // An empty seam at the end of the outline's list, as the outline reader makes it.
    t_Couture* emptySeam()
    {
        t_Couture* couture = new t_Couture_Std();
        t_Couture** fin = &gabarit->Premiere_Couture;
        while (*fin != nullptr)
            fin = &(*fin)->Couture_Suivante;
        *fin = couture;
        return couture;
    }

    // A seam with a straight segment between two vectors and the given boundaries.
    t_Couture* seam(t_Point_KIV* v1, t_Point_KIV* v2, t_Point_KIV* f1 = nullptr, t_Point_KIV* f2 = nullptr)
    {
        t_Couture* couture = emptySeam();
        couture->Segment_Interne = Nouveau_Lien();
        L_Set_V1_V2(couture->Segment_Interne, v1, v2);
        couture->Vecteur_Frontiere_1 = f1;
        couture->Vecteur_Frontiere_2 = f2;
        return couture;
    }

    std::vector<t_Couture*> seams() const
    {
        std::vector<t_Couture*> liste;
        for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante)
            liste.push_back(c);
        return liste;
    }

    std::vector<t_Coin_Couture*> corners() const
    {
        std::vector<t_Coin_Couture*> liste;
        for (t_Coin_Couture* k = gabarit->Premier_Coin; k != nullptr; k = k->Coin_Suivant)
            liste.push_back(k);
        return liste;
    }

    LaybookTest::PatternFixture fixture;
    Gabarit_Objet* gabarit = nullptr;
    std::vector<t_Point_KIV*> contour;
    std::vector<t_Point_KIV*> internes;
};

} // namespace SeamRecordTest
