#pragma once

// Reference records built by hand: piece-files, fabric-files, and chains of placed
// groups whose polygons stand at chosen centres with a chosen piece, size and bundle.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/styles/TissuFileObject.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace LaybookTest {

// One polygon: its 1-based piece (or piece-file) index, size index, bundle code and centre.
struct PlacedAt
{
    short piece = 1;
    short size = 1;
    short bundle = 65;
    double x = 0.0;
    double y = 0.0;
};

inline std::unique_ptr<KivSystem::CDbPieceFileObject> pieceFile(short style, short quantity = 1, double area = 0.0,
                                                                short fabric = 1)
{
    auto piece = std::make_unique<KivSystem::CDbPieceFileObject>();
    piece->No_Style = style;
    piece->Quantite = quantity;
    piece->Aire = area;
    piece->Index_Tissu = fabric;
    return piece;
}

// A fabric-file whose piece-files have these styles, in order.
inline std::unique_ptr<KivSystem::CDbTissuFileObject> fabricFileOfStyles(std::vector<short> const& styles)
{
    auto file = std::make_unique<KivSystem::CDbTissuFileObject>();
    for (short style : styles)
        file->Ajoute_Une_Piece_File(pieceFile(style).release());
    return file;
}

// A 0.5 x 0.5 square about the centre, which the polygon's centre also names.
inline std::unique_ptr<KivSystem::CDbPolygone> placedPolygon(PlacedAt const& at)
{
    auto polygon = std::make_unique<KivSystem::CDbPolygone>(0, 0, 0, 0);
    KivSystem::CDbVecteursObjectTable* ring = KivSystem::Nouvelle_Liste_De_N_Vecteurs(5);
    double const corners[5][2] = {{-0.25, -0.25}, {0.25, -0.25}, {0.25, 0.25}, {-0.25, 0.25}, {-0.25, -0.25}};
    for (short i = 0; i < 5; ++i) {
        (*ring)[i].x = at.x + corners[i][0];
        (*ring)[i].y = at.y + corners[i][1];
    }
    polygon->Remplace_Contour(0, ring);
    polygon->No_Section = 1;
    polygon->Index_Piece = at.piece;
    polygon->Index_Grandeur = at.size;
    polygon->Bundle_Lettre = at.bundle;
    polygon->No_Bundle = 1;
    polygon->Centre.x = at.x;
    polygon->Centre.y = at.y;
    polygon->Rect_Englobant = Rect_Reel(at.x - 0.25, at.y + 0.25, at.x + 0.25, at.y - 0.25);
    return polygon;
}

// A group of these polygons, in this order.
inline KivSystem::CDbGrPolysObject* placedGroup(std::vector<PlacedAt> const& polygons)
{
    auto group = std::make_unique<KivSystem::CDbGrPolysObject>();
    for (auto it = polygons.rbegin(); it != polygons.rend(); ++it) {
        short err = 0;
        std::unique_ptr<KivSystem::CDbPolygone> polygon = placedPolygon(*it);
        group->Inserer_Polygone_Dans_Groupe(polygon.get(), &err);
        if (err != 0)
            throw std::runtime_error("fixture: polygon not grouped");
        polygon.release();
    }
    group->Calcul_Rect_Englobant_Groupe();
    return group.release();
}

// Hung at the end of the chain, linked both ways.
inline void chainGroup(KivSystem::CDbGrPolysObject*& head, KivSystem::CDbGrPolysObject* group)
{
    KivSystem::CDbGrPolysObject* last = head;
    while (last != nullptr && last->Suivant != nullptr)
        last = last->Suivant;
    group->Precedent = last;
    group->Suivant = nullptr;
    (last != nullptr ? last->Suivant : head) = group;
}

// A chain of groups that the test owns until it hands it over.
class GroupChain
{
public:
    explicit GroupChain(std::vector<std::vector<PlacedAt>> const& groups = {})
    {
        for (std::vector<PlacedAt> const& group : groups)
            chainGroup(mHead, placedGroup(group));
    }
    GroupChain(GroupChain const&) = delete;
    GroupChain& operator=(GroupChain const&) = delete;
    ~GroupChain() { KivSystem::CDbGrPolysObject::Detruire_Suite_De_GrPolys(&mHead); }

    KivSystem::CDbGrPolysObject* head() const { return mHead; }
    KivSystem::CDbGrPolysObject* release()
    {
        KivSystem::CDbGrPolysObject* head = mHead;
        mHead = nullptr;
        return head;
    }

private:
    KivSystem::CDbGrPolysObject* mHead = nullptr;
};

inline int groupCount(KivSystem::CDbGrPolysObject* head)
{
    int n = 0;
    for (; head != nullptr; head = head->Suivant)
        ++n;
    return n;
}

} // namespace LaybookTest
