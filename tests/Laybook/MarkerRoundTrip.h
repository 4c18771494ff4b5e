#pragma once

// Undo round trips: a marker's state as its saved bytes and its layer measures, and the
// check that a change pushed on a real undo stack comes back exactly on undo and redo.
//
// The bytes are those of a copy read back from the written body, with every layer's
// chain of placed groups put in one order and the overlap marks computed again: undo
// and redo may leave a group at another place in its chain (an undone removal adds it
// at the head) and marks are refreshed by later checks only. The reader recomputes a
// layer's placed area, occupied length and counts to place, so these are compared as
// the drawing holds them in memory.

#include "Laybook/editing/Chevauchement.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QUndoStack>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace LaybookTest {

struct LayerMeasures
{
    short fabric = 0;
    short layer = 0;
    double placedArea = 0.0;
    double occupiedLength = 0.0;
    short toPlace = 0;
};

inline bool operator==(LayerMeasures const& a, LayerMeasures const& b)
{
    // The file keeps points, rectangles and text centres as 4-byte floats, so a measure
    // the reader takes on them may differ from the live one by a float's last place at
    // that size (about 1e-5 at a length of 180); a real miscount is far larger.
    auto near = [](double x, double y) {
        return std::abs(x - y) < std::max(1e-6, std::max(std::abs(x), std::abs(y)) * 0x1p-23);
    };
    return a.fabric == b.fabric && a.layer == b.layer && near(a.placedArea, b.placedArea)
           && near(a.occupiedLength, b.occupiedLength) && a.toPlace == b.toPlace;
}

inline std::ostream& operator<<(std::ostream& out, LayerMeasures const& m)
{
    return out << "fabric " << m.fabric << " layer " << m.layer << ": area " << m.placedArea << ", length "
               << m.occupiedLength << ", to place " << m.toPlace;
}

struct MarkerState
{
    QByteArray bytes;
    std::vector<LayerMeasures> measures;
};

namespace RoundTripDetail {

inline QByteArray groupBytes(KivSystem::CDbMarkerDrawing& drawing, KivSystem::CDbTissusObject* fabric,
                             KivSystem::CDbGrPolysObject* group)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    KivSystem::setupRecordStream(stream);
    // Alone: the record of a chain follows the links.
    KivSystem::CDbGrPolysObject* const next = group->Suivant;
    group->Suivant = nullptr;
    KivSystem::CDbGrPolysObject::writeChain(stream, group, &drawing, nullptr, fabric, 5000);
    group->Suivant = next;
    return bytes;
}

// First polygon's piece, size, side, bundle and lower-left corner, then the group's
// own bytes. The corner is taken as the file keeps it, a float, on a grid of a
// millionth (so that -1e-16 and 1e-16 are one place): a group read back is rebuilt
// from its piece and comes back within a few units of the last place of a double, and
// a corner compared unrounded would order two groups of one piece that lie side by
// side (aligned, compacted) one way in memory and the other way read back.
inline void canonicalChain(KivSystem::CDbMarkerDrawing& drawing, KivSystem::CDbTissusObject* fabric,
                           KivSystem::CDbGrPolysObject*& head)
{
    struct Entry
    {
        std::tuple<short, short, bool, short, double, double> key;
        QByteArray bytes;
        KivSystem::CDbGrPolysObject* group;
    };
    auto asSaved = [](double v) {
        double const saved = static_cast<float>(v);
        return std::isfinite(saved) ? std::nearbyint(saved * 1e6) / 1e6 + 0.0 : saved;
    };
    std::vector<Entry> entries;
    for (KivSystem::CDbGrPolysObject* g = head; g != nullptr; g = g->Suivant) {
        KivSystem::CDbPolygone const* p = g->Premier_Poly;
        Rect_Reel const r = g->Get_Rect_Englobant_GrPolys();
        entries.push_back({std::make_tuple(p ? p->Index_Piece : short(0), p ? p->Index_Grandeur : short(0),
                                           p ? p->Cote : false, p ? p->Bundle_Lettre : short(0), asSaved(r.Gauche),
                                           asSaved(r.Bas)),
                           groupBytes(drawing, fabric, g), g});
    }
    std::stable_sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) {
        return std::tie(a.key, a.bytes) < std::tie(b.key, b.bytes);
    });
    KivSystem::CDbGrPolysObject* previous = nullptr;
    head = nullptr;
    for (Entry const& e : entries) {
        e.group->Precedent = previous;
        e.group->Suivant = nullptr;
        (previous != nullptr ? previous->Suivant : head) = e.group;
        previous = e.group;
    }
}

} // namespace RoundTripDetail

// adjust, when given, changes the canonical copy before it is written (a comparison
// that must not see the rounding of coordinates rounds them there).
inline MarkerState markerState(KivSystem::CDbMarkerDrawing& drawing,
                               std::function<void(KivSystem::CDbMarkerDrawing&)> const& adjust = {})
{
    MarkerState state;
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* fabric = drawing.getTissusTable().at(f - 1);
        for (short l = 1; l <= KivSystem::Nombre_Layers_Tissu(*fabric); ++l) {
            KivSystem::CDbLayerTissuObject const* layer = fabric->Layers->at(l - 1);
            state.measures.push_back({f, l, layer->Aire_Placee, layer->Longueur_Occupee, layer->Nb_Pieces_A_Placer});
        }
    }
    QByteArray const body = KivSystem::CMarkerDirectWriter(&drawing).writeBody(0);
    KivSystem::CMarkerDirectReader reader;
    std::unique_ptr<KivSystem::CDbMarkerDrawing> copy = reader.readBody(body);
    if (copy == nullptr) {
        ADD_FAILURE() << "the written marker was not read back";
        return state;
    }
    for (short f = 1; f <= copy->Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* fabric = copy->getTissusTable().at(f - 1);
        for (short l = 1; l <= KivSystem::Nombre_Layers_Tissu(*fabric); ++l) {
            KivSystem::CDbLayerTissuObject* layer = fabric->Layers->at(l - 1);
            RoundTripDetail::canonicalChain(*copy, fabric, layer->Groupes_Places);
            layer->Groupes_Courants = layer->Groupes_Places;
            QVector<Rect_Reel> changed;
            KivSystem::Full_Check_Overlap_Entre_Polys_Layer_Si(copy.get(), 1, fabric, l, layer->Groupes_Places, true,
                                                               &changed);
        }
    }
    if (adjust)
        adjust(*copy);
    state.bytes = KivSystem::CMarkerDirectWriter(copy.get()).writeBody(0);
    return state;
}

inline void expectSameState(MarkerState const& expected, MarkerState const& actual, char const* when)
{
    EXPECT_TRUE(expected.bytes == actual.bytes) << when << ": the marker's bytes differ (" << expected.bytes.size()
                                                << " and " << actual.bytes.size() << " bytes)";
    EXPECT_EQ(expected.measures, actual.measures) << when;
}

// Change first, step second: change() makes the edit and pushes its step on the
// stack. The marker before it comes back after undo and after undo, redo, undo; the
// marker after it after every redo.
template <typename Change>
void expectRoundTrip(KivSystem::CDbMarkerDrawing& drawing, QUndoStack& stack, Change change)
{
    int const depth = stack.count();
    MarkerState const before = markerState(drawing);
    change();
    ASSERT_EQ(stack.count(), depth + 1) << "the change pushed no step";
    MarkerState const after = markerState(drawing);
    EXPECT_FALSE(before.bytes == after.bytes && before.measures == after.measures) << "the change changed nothing";
    stack.undo();
    expectSameState(before, markerState(drawing), "after undo");
    stack.redo();
    expectSameState(after, markerState(drawing), "after redo");
    stack.undo();
    expectSameState(before, markerState(drawing), "after undo, redo, undo");
    stack.redo();
    expectSameState(after, markerState(drawing), "after the second redo");
}

} // namespace LaybookTest
