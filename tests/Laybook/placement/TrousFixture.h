#pragma once

// The gap marker of the hole-filling tests: one fabric layer 20 wide, group A over
// (0, 0)-(15, 20) and group B over (25, 0)-(40, 20), and between them a hole 10 long
// that reaches both selvedges. Pieces added to try in it wait on layer 1 in size 1.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/MarkerFixture.h"

#include <memory>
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
        for (KivSystem::CDbPolygone* p : attente)
            delete p;
    }
    MarqueurFente(MarqueurFente const&) = delete;
    MarqueurFente& operator=(MarqueurFente const&) = delete;

    // A w by h rectangle piece with one right-hand copy waiting for a place, its
    // polygon lying at (x, y); turnable: it may turn by 90 degrees automatically.
    KivSystem::CDbPieceObject* enAttente(double w, double h, bool turnable = false, double x = 100.0, double y = 0.0)
    {
        KivSystem::CDbPieceObject* piece = m.addPiece(1, style, w, h);
        piece->Set_Auto_Piece_Rot_90(turnable);
        piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
        KivSystem::CDbTissusObject* f = m.fabric(1);
        if (!alloue) {
            f->Allocation_Listes_De_Polys_Pieces_Grandeurs();
            alloue = true;
        }
        KivSystem::CDbPieceGrandeurObject* taille = piece->Get_Piece_Grandeur(1);
        if (taille->Polys_Droite == nullptr) {
            taille->Polys_Droite = new KivSystem::CDbPolygoneTable;
            taille->Polys_Gauche = new KivSystem::CDbPolygoneTable;
        }
        std::unique_ptr<KivSystem::CDbPolygone> p
            = m.polygonOf(1, LaybookTest::Chosen{piece, 1, LaybookTest::placedAt(x, y)});
        taille->Polys_Droite->Ajouter_Polygone_Liste_Polygones(p.get());
        attente.push_back(p.release());
        return piece;
    }

    LaybookTest::MarkerFixture m;
    short style = 0;
    KivSystem::CDbGrPolysObject* a = nullptr;
    KivSystem::CDbGrPolysObject* b = nullptr;
    std::vector<KivSystem::CDbPolygone*> attente;
    bool alloue = false;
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
