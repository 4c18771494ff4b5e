// Runs a command sequence and checks it (see CommandSequence.h); generates sequences
// from seeds and shrinks failing ones.

#include "tests/Laybook/commands/CommandSequence.h"

#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/commands/CommandSequenceBench.h"
#include "tests/Laybook/commands/CommandSequenceMarks.h"

#include <QScopeGuard>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <random>
#include <sstream>

namespace LaybookTest {
namespace Sequences {

namespace {

struct MarkerNameEntry
{
    Marker marker;
    char const* name;
};

MarkerNameEntry const kMarkerNames[] = {
    {Marker::Plain, "Plain"},   {Marker::LinkedBlock, "LinkedBlock"}, {Marker::Fused, "Fused"},
    {Marker::Folded, "Folded"}, {Marker::CutDown, "CutDown"},         {Marker::Nested, "Nested"},
};

bool sameState(MarkerState const& a, MarkerState const& b)
{
    return a.bytes == b.bytes && a.measures == b.measures;
}

// What differs between two states, for the report.
std::string difference(MarkerState const& expected, MarkerState const& actual)
{
    std::ostringstream out;
    out.precision(12);
    if (expected.bytes != actual.bytes) {
        int at = 0;
        int const n = static_cast<int>(std::min(expected.bytes.size(), actual.bytes.size()));
        while (at < n && expected.bytes[at] == actual.bytes[at])
            ++at;
        out << "bytes differ at " << at << " (" << expected.bytes.size() << " and " << actual.bytes.size()
            << " bytes)";
    }
    if (!(expected.measures == actual.measures)) {
        for (std::size_t i = 0; i < std::max(expected.measures.size(), actual.measures.size()); ++i) {
            if (i >= expected.measures.size() || i >= actual.measures.size()) {
                out << "; " << expected.measures.size() << " and " << actual.measures.size() << " layers";
                break;
            }
            if (!(expected.measures[i] == actual.measures[i]))
                out << "; " << expected.measures[i] << " became " << actual.measures[i];
        }
    }
    return out.str();
}

// Coordinates rounded to a grid far finer than the float they are saved as: a placed
// polygon is rebuilt from its piece and moved to its saved centre when it is read, so
// its points, centre and rectangle come back within a few units of the last place of
// a double, not exactly. Such a unit either side of zero (a turn leaves -1e-17) rounds
// to a zero of either sign, which is one place: the zero is taken positive.
double snappedCoordinate(double v)
{
    if (!std::isfinite(v) || std::abs(v) >= 1e9)
        return v;
    double const snapped = std::nearbyint(v * 1e6) / 1e6;
    return snapped == 0.0 ? 0.0 : snapped;
}

void snapRect(Rect_Reel& r)
{
    r.Gauche = snappedCoordinate(r.Gauche);
    r.Droite = snappedCoordinate(r.Droite);
    r.Bas = snappedCoordinate(r.Bas);
    r.Haut = snappedCoordinate(r.Haut);
}

void snapList(KivSystem::CDbVecteursObjectTable* list)
{
    for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i) {
        (*list)[i].x = snappedCoordinate((*list)[i].x);
        (*list)[i].y = snappedCoordinate((*list)[i].y);
    }
}

void snapContour(KivSystem::CDbContourObject& contour)
{
    for (KivSystem::CDbVecteursObjectTable* list : contour.Liste_Vect_Contour)
        snapList(list);
    snapRect(contour.Rect_Englobant);
    snapRect(contour.Rect_Inter);
    contour.Centre.x = snappedCoordinate(contour.Centre.x);
    contour.Centre.y = snappedCoordinate(contour.Centre.y);
}

void snapTexts(KivSystem::t_Liste_VoidPtr* texts)
{
    if (texts == nullptr)
        return;
    KivSystem::CDbTexObjectVoidPtrIter it(*texts);
    KivSystem::CDbTextObject* text = nullptr;
    while (it.Suivant(&text)) {
        if (text == nullptr)
            continue;
        for (KivSystem::CDbMarkPointObject* p : {&text->Centre, &text->Origine_Chemin}) {
            p->x = snappedCoordinate(p->x);
            p->y = snappedCoordinate(p->y);
        }
    }
}

void snapPolygon(KivSystem::CDbPolygone* polygon)
{
    for (; polygon != nullptr; polygon = polygon->Poly_Suivant) {
        snapContour(*polygon);
        snapList(polygon->Liste_Vect_Internes);
        snapTexts(polygon->Textes);
        polygon->Aire = snappedCoordinate(polygon->Aire);
        if (polygon->Poly_Cut_Down != nullptr)
            snapPolygon(polygon->Poly_Cut_Down);
    }
}

void snapDrawing(KivSystem::CDbMarkerDrawing& drawing)
{
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* fabric = drawing.getTissusTable().at(f - 1);
        for (short l = 1; l <= KivSystem::Nombre_Layers_Tissu(*fabric); ++l) {
            KivSystem::CDbLayerTissuObject* layer = fabric->Layers->at(l - 1);
            snapTexts(layer->Textes);
            for (KivSystem::CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant) {
                snapPolygon(g->Premier_Poly);
                snapTexts(g->Textes);
                snapRect(g->Rect_Englobant);
                snapRect(g->Rect_Polys);
                g->Aire = snappedCoordinate(g->Aire);
                for (KivSystem::CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
                    snapContour(*c);
            }
        }
    }
}

// A copy read back from the drawing's bytes holds what the drawing holds, coordinates
// rounded as above, and the layer measures the drawing keeps are those the reader
// computes.
std::string readBackProblem(KivSystem::CDbMarkerDrawing& drawing, MarkerState const& state)
{
    if (state.bytes.isEmpty())
        return "the marker does not read back";
    QByteArray const body = KivSystem::CMarkerDirectWriter(&drawing).writeBody(0);
    std::unique_ptr<KivSystem::CDbMarkerDrawing> copy = KivSystem::CMarkerDirectReader().readBody(body);
    if (copy == nullptr)
        return "the marker does not read back";
    MarkerState const mine = markerState(drawing, snapDrawing);
    MarkerState const read = markerState(*copy, snapDrawing);
    if (mine.bytes != read.bytes)
        return "read back, the marker differs: " + difference(MarkerState{mine.bytes, {}}, MarkerState{read.bytes, {}});
    if (!(state.measures == read.measures))
        return "the layer measures are not those the reader computes: "
               + difference(MarkerState{{}, state.measures}, MarkerState{{}, read.measures});
    return std::string();
}

// The stand-by length each layer keeps is the one its stand-by groups give, as the
// marker update measures it: a move there starts from it, and a marker saved with
// another one would change at its next update.
std::string standByLengthProblem(KivSystem::CDbMarkerDrawing& drawing)
{
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* fabric = drawing.getTissusTable().at(f - 1);
        for (short l = 1; l <= KivSystem::Nombre_Layers_Tissu(*fabric); ++l) {
            double const kept = fabric->Get_Longueur_Occupee_Stand_By(l);
            double const measured = fabric->Recalculer_Longueur_Du_Layer_Stand_By(l);
            // A file keeps the length as a float.
            if (std::abs(kept - measured) >= std::max(1e-6, std::max(std::abs(kept), std::abs(measured)) * 0x1p-23)) {
                std::ostringstream out;
                out.precision(12);
                out << "fabric " << f << " layer " << l << " keeps a stand-by length of " << kept
                    << " where its groups give " << measured;
                return out.str();
            }
        }
    }
    return std::string();
}

class Runner
{
public:
    explicit Runner(Sequence const& sequence) : mSequence(sequence), mBench(sequence.marker) {}

    Verdict run()
    {
        mCurrent = markerState(mBench.drawing());
        if (!check(-1, readBackProblem(mBench.drawing(), mCurrent), "the marker as built")
            || !check(-1, overlapMarksProblem(mBench.drawing()), "the marker as built")
            || !check(-1, standByLengthProblem(mBench.drawing()), "the marker as built"))
            return mVerdict;
        mHistory.assign(1, mCurrent);
        for (std::size_t i = 0; i < mSequence.steps.size(); ++i) {
            try {
                if (!runStep(static_cast<int>(i), mSequence.steps[i]))
                    return mVerdict;
            } catch (std::exception const& e) {
                // Out of the state's reading after the step: the marker does not save.
                fail(static_cast<int>(i), std::string("an exception after the step: ") + e.what());
                return mVerdict;
            }
        }
        finalUndoRedo();
        return mVerdict;
    }

private:
    bool fail(int step, std::string const& what)
    {
        mVerdict.clean = false;
        mVerdict.step = step;
        // The operation's name leads, so that a long run's failures sort by operation.
        mVerdict.what = step >= 0 && static_cast<std::size_t>(step) < mSequence.steps.size()
                            ? mSequence.steps[static_cast<std::size_t>(step)].op + ": " + what
                            : what;
        return false;
    }
    bool check(int step, std::string const& problem, char const* when)
    {
        if (problem.empty())
            return true;
        return fail(step, std::string(when) + ": " + problem);
    }

    bool runStep(int index, Step const& step)
    {
        Operation const* op = findOperation(step.op);
        if (op == nullptr)
            return fail(index, "no operation named " + step.op);
        QUndoStack* const stack = &mBench.stack();
        int const indexBefore = stack->index();
        int const countBefore = stack->count();
        bool cleared = false;
        // The watch goes with this frame whatever leaves the step, a non-standard
        // exception included: the stack outlives it and would write to it.
        QMetaObject::Connection const watch = QObject::connect(stack, &QUndoStack::indexChanged, [&cleared, stack] {
            if (stack->count() == 0)
                cleared = true;
        });
        auto const unwatch = qScopeGuard([&watch] { QObject::disconnect(watch); });
        mBench.inner.clear();
        try {
            op->run(mBench, step);
        } catch (std::exception const& e) {
            return fail(index, std::string("an exception left the step: ") + e.what());
        }
        QObject::disconnect(watch);
        if (!mBench.inner.empty())
            return fail(index, mBench.inner.front());
        if (&mBench.stack() != stack)
            return fail(index, "the step left another undo stack active");
        MarkerState const after = markerState(mBench.drawing());
        if (!check(index, readBackProblem(mBench.drawing(), after), "after the step")
            || !check(index, overlapMarksProblem(mBench.drawing()), "after the step")
            || !check(index, standByLengthProblem(mBench.drawing()), "after the step"))
            return false;
        int const indexAfter = stack->index();
        int const countAfter = stack->count();
        // Emptying a stack that holds nothing sends no signal: a step that may empty it
        // and starts from an empty stack is taken to have done so when it changed the
        // marker.
        if (!cleared && op->mayClear && countBefore == 0 && !sameState(mCurrent, after))
            cleared = true;
        if (cleared) {
            if (!op->mayClear)
                return fail(index, "the step emptied the undo stack");
            return newBaseline(index, *stack, after);
        }
        if (countAfter == countBefore && indexAfter == indexBefore) {
            if (!sameState(mCurrent, after))
                return fail(index, "nothing was pushed, yet the marker changed: " + difference(mCurrent, after));
        } else if (step.op == "Undo" || step.op == "Redo") {
            // An undo or a redo gives back the state of that index.
            if (std::optional<MarkerState> const& known = mHistory.at(static_cast<std::size_t>(indexAfter))) {
                if (!sameState(*known, after))
                    return fail(index, (indexAfter < indexBefore ? "undo: " : "redo: ") + difference(*known, after));
            }
        } else if (indexAfter == indexBefore + 1 && countAfter == indexAfter) {
            mHistory.resize(static_cast<std::size_t>(indexAfter));
            mHistory.push_back(after);
        } else if (op->pushesSeveral && indexAfter > indexBefore && countAfter == indexAfter) {
            mHistory.resize(static_cast<std::size_t>(indexBefore) + 1);
            mHistory.resize(static_cast<std::size_t>(indexAfter), std::nullopt);
            mHistory.push_back(after);
        } else {
            std::ostringstream out;
            out << "the stack went from index " << indexBefore << " of " << countBefore << " to " << indexAfter
                << " of " << countAfter;
            return fail(index, out.str());
        }
        mCurrent = after;
        return true;
    }

    // The stack was emptied by the step: its first state is what undoing the steps it
    // pushed since gives; redoing them must give the state after the step again.
    bool newBaseline(int index, QUndoStack& stack, MarkerState const& after)
    {
        int const count = stack.count();
        if (stack.index() != count)
            return fail(index, "after emptying the undo stack, the step left it below its top");
        while (stack.canUndo()) {
            stack.undo();
            if (!marksAgree(index, "undoing the steps pushed after emptying the stack", stack.index()))
                return false;
        }
        MarkerState const first = markerState(mBench.drawing());
        while (stack.canRedo()) {
            stack.redo();
            if (!marksAgree(index, "redoing the steps pushed after emptying the stack", stack.index()))
                return false;
        }
        MarkerState const again = markerState(mBench.drawing());
        if (!sameState(after, again))
            return fail(index, "the steps pushed after emptying the stack do not redo: " + difference(after, again));
        mHistory.assign(static_cast<std::size_t>(count) + 1, std::nullopt);
        mHistory.front() = first;
        mHistory.back() = after;
        mCurrent = after;
        return true;
    }

    // The marks agree with the geometry after an undo or a redo of a run of them; the
    // stack's index follows the first colon, so that shrinking keeps the same kind of
    // failure.
    bool marksAgree(int step, char const* when, int stackIndex)
    {
        std::string const problem = overlapMarksProblem(mBench.drawing());
        if (problem.empty())
            return true;
        return fail(step, std::string(when) + ": at index " + std::to_string(stackIndex) + ", " + problem);
    }

    void finalUndoRedo()
    {
        QUndoStack& stack = mBench.stack();
        while (stack.canUndo()) {
            stack.undo();
            MarkerState const state = markerState(mBench.drawing());
            std::optional<MarkerState> const& known = mHistory.at(static_cast<std::size_t>(stack.index()));
            if (known && !sameState(*known, state)) {
                fail(-1, "undoing everything, index " + std::to_string(stack.index()) + " ("
                             + stack.command(stack.index())->text().toStdString() + "): " + difference(*known, state));
                return;
            }
            if (!marksAgree(-1, "undoing everything", stack.index()))
                return;
        }
        while (stack.canRedo()) {
            stack.redo();
            MarkerState const state = markerState(mBench.drawing());
            std::optional<MarkerState> const& known = mHistory.at(static_cast<std::size_t>(stack.index()));
            if (known && !sameState(*known, state)) {
                fail(-1, "redoing everything, index " + std::to_string(stack.index()) + " ("
                             + stack.command(stack.index() - 1)->text().toStdString() + "): "
                             + difference(*known, state));
                return;
            }
            if (!marksAgree(-1, "redoing everything", stack.index()))
                return;
        }
    }

    Sequence const& mSequence;
    Bench mBench;
    MarkerState mCurrent;
    // The state at each index of the stack, where known.
    std::vector<std::optional<MarkerState>> mHistory;
    Verdict mVerdict;
};

// The scrap is one per process: every sequence starts and ends without one.
struct FreshScrap
{
    FreshScrap() { KivSystem::Private_Scrap_Data::Reset_Instance(); }
    ~FreshScrap() { KivSystem::Private_Scrap_Data::Reset_Instance(); }
};

} // namespace

char const* markerName(Marker marker)
{
    for (MarkerNameEntry const& e : kMarkerNames) {
        if (e.marker == marker)
            return e.name;
    }
    return "?";
}

bool markerFromName(std::string const& name, Marker* marker)
{
    for (MarkerNameEntry const& e : kMarkerNames) {
        if (name == e.name) {
            *marker = e.marker;
            return true;
        }
    }
    return false;
}

Sequence generate(std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto below = [&random](std::uint32_t n) { return static_cast<int>(random() % n); };
    std::vector<Operation const*> commands;
    for (Operation const& op : operations()) {
        std::string const name = op.name;
        if (op.openFault == nullptr && name != "Select" && name != "Undo" && name != "Redo")
            commands.push_back(&op);
    }
    Sequence made;
    made.marker = kMarkerNames[below(sizeof kMarkerNames / sizeof kMarkerNames[0])].marker;
    int const length = 5 + below(46);
    for (int i = 0; i < length; ++i) {
        // A quarter of the steps pick, one in six undoes, one in twelve redoes.
        int const kind = below(24);
        Step step;
        if (kind < 6)
            step.op = "Select";
        else if (kind < 10)
            step.op = "Undo";
        else if (kind < 12)
            step.op = "Redo";
        else
            step.op = commands[static_cast<std::size_t>(below(static_cast<std::uint32_t>(commands.size())))]->name;
        step.a = below(1000);
        step.b = below(1000);
        step.c = below(1000);
        made.steps.push_back(step);
    }
    return made;
}

Verdict run(Sequence const& sequence)
{
    FreshScrap scrap;
    Verdict verdict;
    try {
        Runner runner(sequence);
        verdict = runner.run();
    } catch (std::exception const& e) {
        // Out of the marker's construction, a state's reading or the document's end.
        verdict.clean = false;
        verdict.what = std::string("an exception left the sequence: ") + e.what();
    }
    return verdict;
}

Sequence shrink(Sequence const& failing, std::function<bool(Sequence const&)> const& fails)
{
    Sequence best = failing;
    bool progress = true;
    while (progress) {
        progress = false;
        for (std::size_t chunk = std::max<std::size_t>(best.steps.size() / 2, 1); chunk >= 1; chunk /= 2) {
            for (std::size_t start = 0; start + chunk <= best.steps.size();) {
                Sequence candidate = best;
                candidate.steps.erase(candidate.steps.begin() + static_cast<std::ptrdiff_t>(start),
                                      candidate.steps.begin() + static_cast<std::ptrdiff_t>(start + chunk));
                if (!candidate.steps.empty() && fails(candidate)) {
                    best = candidate;
                    progress = true;
                } else {
                    start += chunk;
                }
            }
            if (chunk == 1)
                break;
        }
    }
    // Smaller numbers read better in a kept row.
    for (Step& step : best.steps) {
        for (int* value : {&step.a, &step.b, &step.c}) {
            for (int smaller : {0, 1, 2, 3}) {
                if (smaller >= *value)
                    break;
                int const kept = *value;
                *value = smaller;
                if (fails(best))
                    break;
                *value = kept;
            }
        }
    }
    return best;
}

std::string row(Sequence const& sequence)
{
    std::ostringstream out;
    out << "{Marker::" << markerName(sequence.marker) << ", {";
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
        Step const& s = sequence.steps[i];
        out << (i == 0 ? "" : ", ") << "{\"" << s.op << "\", " << s.a << ", " << s.b << ", " << s.c << "}";
    }
    out << "}}";
    return out.str();
}

std::string encode(Sequence const& sequence)
{
    std::ostringstream out;
    out << markerName(sequence.marker);
    for (Step const& s : sequence.steps)
        out << ';' << s.op << ',' << s.a << ',' << s.b << ',' << s.c;
    return out.str();
}

bool decode(std::string const& text, Sequence* sequence)
{
    std::istringstream in(text);
    std::string part;
    if (!std::getline(in, part, ';') || !markerFromName(part, &sequence->marker))
        return false;
    sequence->steps.clear();
    while (std::getline(in, part, ';')) {
        std::istringstream fields(part);
        Step step;
        char comma = 0;
        if (!std::getline(fields, step.op, ',') || !(fields >> step.a >> comma >> step.b >> comma >> step.c))
            return false;
        sequence->steps.push_back(step);
    }
    return true;
}

} // namespace Sequences
} // namespace LaybookTest
