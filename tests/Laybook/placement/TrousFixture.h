#pragma once

// The gap marker of the hole-filling tests: one fabric layer 20 wide, group A over
// (0, 0)-(15, 20) and group B over (25, 0)-(40, 20), and between them a hole 10 long
// that reaches both selvedges. Pieces added to try in it wait on layer 1 in size 1.
// Waiting polygons a fill placed belong to the layer's groups from then on.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/placement/Trous.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"

#include <memory>
#include <set>
#include <vector>

namespace TrousTest {

class MarqueurFente
{
public:
    // The size breakdown orders one garment of size 1 on layer 1.
    MarqueurFente()
    {
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        KivSystem::CDbPieceObject* bloc = m.addPiece(1, style, 15.0, 20.0);
        a = m.place(1, 1, bloc, 1, LaybookTest::placedAt(0.0, 0.0));
        b = m.place(1, 1, bloc, 1, LaybookTest::placedAt(25.0, 0.0));
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 20.0);
    }
    ~MarqueurFente()
    {
        m.fabric(1)->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
        std::set<KivSystem::CDbPolygone*> places;
        for (KivSystem::CDbGrPolysObject* g = m.fabric(1)->Premier_GrPolys_Layer(1); g != nullptr; g = g->Suivant) {
            for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                places.insert({p, p->Poly_Cut_Down});
        }
        for (KivSystem::CDbPolygone* p : attente) {
            if (places.count(p) == 0)
                delete p;
        }
    }
    MarqueurFente(MarqueurFente const&) = delete;
    MarqueurFente& operator=(MarqueurFente const&) = delete;

    // A w by h rectangle piece with one right-hand copy waiting for a place, its
    // polygon lying at (x, y); turnable: it may turn by 90 degrees automatically.
    KivSystem::CDbPieceObject* enAttente(double w, double h, bool turnable = false, double x = 100.0, double y = 0.0)
    {
        KivSystem::CDbPieceObject* piece = m.addPiece(1, style, w, h);
        piece->Set_Auto_Piece_Rot_90(turnable);
        attendre(piece, 1, x, y);
        return piece;
    }

    // One more right-hand copy of the size waiting, its polygon lying at (x, y).
    KivSystem::CDbPolygone* attendre(KivSystem::CDbPieceObject* piece, short size, double x = 100.0, double y = 0.0)
    {
        piece->Set_Qte_Piece_Grandeur_Layer(size, true, 1, static_cast<short>(piece->Get_Qte_Piece_Grandeur_Layer(size, true, 1) + 1));
        KivSystem::CDbTissusObject* f = m.fabric(1);
        if (!alloue) {
            f->Allocation_Listes_De_Polys_Pieces_Grandeurs();
            alloue = true;
        }
        KivSystem::CDbPieceGrandeurObject* taille = piece->Get_Piece_Grandeur(size);
        if (taille->Polys_Droite == nullptr) {
            taille->Polys_Droite = new KivSystem::CDbPolygoneTable;
            taille->Polys_Gauche = new KivSystem::CDbPolygoneTable;
        }
        std::unique_ptr<KivSystem::CDbPolygone> p
            = m.polygonOf(1, LaybookTest::Chosen{piece, size, LaybookTest::placedAt(x, y)});
        taille->Polys_Droite->Ajouter_Polygone_Liste_Polygones(p.get());
        attente.push_back(p.release());
        return attente.back();
    }

    // The waiting polygons, in the order they were added, as a waiting list.
    KivSystem::CDbPolygoneTable listeAttente() const
    {
        KivSystem::CDbPolygoneTable l;
        for (KivSystem::CDbPolygone* p : attente)
            l.Ajouter_Polygone_Liste_Polygones(p);
        return l;
    }

    LaybookTest::MarkerFixture m;
    short style = 0;
    KivSystem::CDbGrPolysObject* a = nullptr;
    KivSystem::CDbGrPolysObject* b = nullptr;
    std::vector<KivSystem::CDbPolygone*> attente;
    bool alloue = false;
};

// The hole traced at the first free grid point of a rectangle of the layer (grid step
// 5), with its frame, its rectangle grown as the fill's driver grows it, and that
// rectangle's centre; the hole is handed on with prendre().
struct TrouTrace
{
    TrouTrace(KivSystem::CDbMarkerDrawing* drawing, Rect_Reel rectangle)
    {
        short err = 0;
        KivSystem::CDbMarkPointObject pas = KivSystem::CDbMarkerShareGlobales::instance()->getOriginePoint();
        pas.x = 5.0;
        pas.y = 5.0;
        cadre = std::make_unique<KivSystem::Cadre_Trous>(drawing, 1, 1, rectangle, pas, &err);
        KivSystem::CDbVecteursObjectTable* grille = cadre->Grille();
        for (short i = 0; grille != nullptr && i < grille->Get_Nb_Points() && trou == nullptr; ++i) {
            bool echec = true;
            KivSystem::Tracer_Trou_Au_Point(*cadre, &(*grille)[i], 0.0, &echec, &trou, &err);
            if (echec)
                KivSystem::Detruire_Liste_De_Vecteurs(&trou);
        }
        if (trou != nullptr) {
            KivSystem::CDbMarkPointObject c;
            KivSystem::Calcul_Rect_Englobant(&rect, &c, false, trou);
            centre = t_Point2D(c.x, c.y);
        }
    }
    ~TrouTrace() { KivSystem::Detruire_Liste_De_Vecteurs(&trou); }
    TrouTrace(TrouTrace const&) = delete;
    TrouTrace& operator=(TrouTrace const&) = delete;

    KivSystem::CDbVecteursObjectTable** prendre() { return &trou; }

    std::unique_ptr<KivSystem::Cadre_Trous> cadre;
    KivSystem::CDbVecteursObjectTable* trou = nullptr;
    Rect_Reel rect;
    t_Point2D centre;
};

// The whole layer of the gap marker.
inline Rect_Reel rectangleFente()
{
    return Rect_Reel(0.0, 20.0, 40.0, 0.0);
}

inline KivSystem::CDbMarkPointObject pas(double x, double y)
{
    KivSystem::CDbMarkPointObject p = KivSystem::CDbMarkerShareGlobales::instance()->getOriginePoint();
    p.x = x;
    p.y = y;
    return p;
}

} // namespace TrousTest
