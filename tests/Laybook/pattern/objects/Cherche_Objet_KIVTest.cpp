// Finding pattern objects by identifier inside a plan, a group or an outline: one
// table of searches over a full piece (first match in list order, free points before
// outline points, link curves against outline curves, the group before its parts,
// lists empty and pre-filled), then the refusals.

#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternStructures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;
using LaybookTest::thrownText;
using Cherche = t_Cherche_Objet_KIV;

namespace {

// A piece with two outlines and every kind of part, two of each where order matters.
struct Scene
{
    // The build order is part of the tests: where a row gives two parts the same identifier, it
    // expects the one made first, so o1 comes before o2 and index 0 before index 1.
    Scene() : f(true)
    {
        o1 = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        // The corners are read first because the curve is laid between two of them, from
        // corners[0] to corners[1].
        Points const corners = PatternFixture::ring(o1);
        c1 = f.pattern().curve(o1, corners[0], t_Point2D(5, -3), corners[1]);
        // The ring is read again once the curve is in place, so contour1 holds the outline points
        // as the searches will meet them.
        contour1 = PatternFixture::ring(o1);
        interne1 = f.internalPoint(o1, 5, 5);

        o2 = f.pattern().outline({{20, 0}, {30, 0}, {30, 10}});
        Points const corners2 = PatternFixture::ring(o2);
        c2 = f.pattern().curve(o2, corners2[1], t_Point2D(34, 5), corners2[2]);
        interne2 = f.internalPoint(o2, 25, 3);
        // Seams, corners, contour darts, pleats and shirrings all go to o2 and none to o1. The row
        // that searches o1 for a seam depends on that.
        for (int i = 0; i < 2; ++i) {
            // The position moves with i, 22 then 23, so the two seams do not share the same point.
            seams[i] = f.seam(o2, true, t_Point2D(22.0 + i, 2));
            coins[i] = f.corner(o2);
            pinces[i] = f.contourDart(o2);
            plis[i] = f.pleat(o2);
            shirrings[i] = f.shirring(o2);
            dartsInternes[i] = f.internalDart();
        }
        libres = {f.pattern().freePoint(40, 0), f.pattern().freePoint(41, 0)};
        // Both links join the same two free points. This one gets no control point; the one stored
        // in courbe does, and it is the one whose curve the rows read.
        droit = f.link(libres[0], libres[1]);
        t_Point2D const controle(40.5, 3);
        courbe = f.link(libres[0], libres[1], &controle);
        texte = f.text();
        f.text(true);
        grain = group()->Piece_Info->Vecteur_Centre_Droit_Fil;
    }

    using Points = std::vector<t_Point_KIV*>;

    Groupe_Objet* group() const { return f.group(); }
    // Valid for the link built with a control point; rows use it to reach the curve, its control
    // point and its inner vectors.
    Courbe_Objet* linkCurve() const { return courbe->Courbe; }
    Courbe_Objet* seamCurve(int i) const { return seams[i]->Segment_Interne->Courbe; }

    StructureFixture f;
    Gabarit_Objet* o1 = nullptr;
    Gabarit_Objet* o2 = nullptr;
    Courbe_Objet* c1 = nullptr;
    Courbe_Objet* c2 = nullptr;
    Points contour1;
    t_Point_KIV* interne1 = nullptr;
    t_Point_KIV* interne2 = nullptr;
    t_Couture* seams[2] = {};
    t_Coin_Couture* coins[2] = {};
    t_Pince_Contour* pinces[2] = {};
    t_Pli* plis[2] = {};
    t_Shirring* shirrings[2] = {};
    t_Pince_Interne* dartsInternes[2] = {};
    Points libres;
    Lien_Objet* droit = nullptr;
    Lien_Objet* courbe = nullptr;
    t_Texte_KIV* texte = nullptr;
    t_Point_KIV* grain = nullptr;
};

// What a search answered: its result and every output, in the overload's order.
struct Answer
{
    bool found = false;
    // Addresses without their type, so that one answer can hold a point, an outline and a link
    // side by side. Equality compares them by position: the order in which they are pushed matters
    // as much as the values.
    std::vector<void const*> outputs;
    bool operator==(Answer const& other) const { return found == other.found && outputs == other.outputs; }
};

// Lets a failed EXPECT_EQ print the result and the addresses of both answers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, Answer const& answer)
{
    os << (answer.found ? "found" : "not found");
    for (void const* output : answer.outputs)
        os << ' ' << output;
    return os;
}

// Converts to the base class before the address loses its type. An object and its t_Objet_KIV base
// may in principle lie at different addresses, so an expected value for the any-object search must
// go through the same base pointer as the search's output.
t_Objet_KIV const* asObject(t_Objet_KIV const* objet)
{
    return objet;
}

struct SearchRow
{
    char const* name;
    // Prepares the scene (duplicate identifiers, say), searches and returns what it
    // answered together with what it should have answered.
    std::function<std::pair<Answer, Answer>(Scene&)> run;
};

// A search of one output.
template <class Owner, class T>
Answer one(Owner const* owner, CDbID id)
{
    // Starts from a value that is neither null nor a real object. A search that finds nothing must
    // write null itself: if it left the output alone, the 0x1 would differ from the expected
    // nullptr.
    T* out = reinterpret_cast<T*>(0x1);
    // The types of owner and &out choose the overload, so the two template arguments name the
    // search under test.
    bool const found = Cherche::Objet_Selon_ID(owner, id, &out);
    return {found, {out}};
}

// A search of an element and the outline that holds it.
template <class T>
Answer withOutline(Groupe_Objet const* groupe, CDbID id)
{
    T* out = reinterpret_cast<T*>(0x1);
    Gabarit_Objet* gabarit = reinterpret_cast<Gabarit_Objet*>(0x1);
    bool const found = Cherche::Objet_Selon_ID(groupe, id, &out, &gabarit);
    return {found, {out, gabarit}};
}

// Both possible holders are asked for at once. An outline curve fills gabarit and a link curve
// fills lien; as both start at 0x1, the one that does not apply has to be cleared by the search to
// match the expected null.
Answer curveSearch(Groupe_Objet const* groupe, CDbID id)
{
    Courbe_Objet* courbe = reinterpret_cast<Courbe_Objet*>(0x1);
    Gabarit_Objet* gabarit = reinterpret_cast<Gabarit_Objet*>(0x1);
    Lien_Objet* lien = reinterpret_cast<Lien_Objet*>(0x1);
    bool const found = Cherche::Objet_Selon_ID(groupe, id, &courbe, &gabarit, &lien);
    return {found, {courbe, gabarit, lien}};
}

Answer anyObject(Groupe_Objet const* groupe, CDbID id)
{
    // The output is a base pointer whatever kind of part is found, which is why expected values
    // are converted to t_Objet_KIV as well.
    t_Objet_KIV* out = reinterpret_cast<t_Objet_KIV*>(0x1);
    bool const found = Cherche::Objet_Selon_ID(groupe, id, &out);
    return {found, {out}};
}

// Outline point search with a list; the outputs are the point and the list's elements.
Answer outlineList(Gabarit_Objet const* gabarit, CDbID id, QList<t_Point_KIV*> liste)
{
    // The list is taken by value: the search appends to this function's own copy, and whatever the
    // row put in beforehand shows up among the outputs, ahead of the additions.
    t_Point_KIV* out = reinterpret_cast<t_Point_KIV*>(0x1);
    bool const found = Cherche::Objet_Selon_ID(gabarit, id, &out, &liste);
    Answer answer{found, {out}};
    for (t_Point_KIV* p : liste)
        answer.outputs.push_back(p);
    return answer;
}

// Group point search with a list; outputs: point, outline, then the list's elements.
Answer groupList(Groupe_Objet const* groupe, CDbID id, QList<t_Point_KIV*> liste)
{
    // Three things are observed here: the point, the outline and the list. With a list, bearers in
    // an outline or on a link curve go to the list and leave the point null, while a free point, a
    // text centre or the grain-line centre goes to the point.
    t_Point_KIV* out = reinterpret_cast<t_Point_KIV*>(0x1);
    Gabarit_Objet* gabarit = reinterpret_cast<Gabarit_Objet*>(0x1);
    bool const found = Cherche::Objet_Selon_ID(groupe, id, &out, &liste, &gabarit);
    Answer answer{found, {out, gabarit}};
    for (t_Point_KIV* p : liste)
        answer.outputs.push_back(p);
    return answer;
}

// Gives b the identifier of a and returns it.
CDbID share(t_Objet_KIV const* a, t_Objet_KIV* b)
{
    // Only b changes. Rows usually pass the expected winner as a, but the result does not depend
    // on that, since afterwards both bear the same number and the search order alone decides.
    b->Set_Num_ID(a->Get_Num_ID());
    return a->Get_Num_ID();
}

// An identifier nothing in the scene bears: a fresh one.
CDbID stranger()
{
    return CDbID();
}

Answer freePoint(Groupe_Objet const* groupe, CDbID id)
{
    // This search covers the free points of the group and has no outline output, unlike the group
    // point search used through withOutline.
    t_Point_KIV* out = reinterpret_cast<t_Point_KIV*>(0x1);
    bool const found = Cherche::Vecteur_Groupe_Selon_ID(groupe, id, &out);
    return {found, {out}};
}

std::vector<SearchRow> searchRows()
{
    using P = std::pair<Answer, Answer>;
    // A row changes nothing but the scene it is given, so rows can be added or moved freely.
    // Inside a row the order counts: identifiers are shared first, then the search runs, then the
    // addresses are compared.
    return {
        // The simple searches: the first in list order.
        {"outline of a group, first of two bearing the identifier",
         [](Scene& s) {
             // Both outlines now bear the number of o1. A walk that kept the last match would
             // answer o2.
             CDbID id = share(s.o1, s.o2);
             return P{one<Groupe_Objet, Gabarit_Objet>(s.group(), id), {true, {s.o1}}};
         }},
        {"free point, the second",
         [](Scene& s) {
             // Asks for the second of two free points, so a search that looked at the head of the
             // list alone would fail.
             return P{freePoint(s.group(), s.libres[1]->Get_Num_ID()), {true, {s.libres[1]}}};
         }},
        {"link, second of two",
         [](Scene& s) {
             return P{one<Groupe_Objet, Lien_Objet>(s.group(), s.courbe->Get_Num_ID()), {true, {s.courbe}}};
         }},
        {"internal dart, first of two bearing the identifier",
         [](Scene& s) {
             CDbID id = share(s.dartsInternes[0], s.dartsInternes[1]);
             return P{one<Groupe_Objet, t_Pince_Interne>(s.group(), id), {true, {s.dartsInternes[0]}}};
         }},
        {"text by its centre, past a null entry",
         [](Scene& s) {
             // The identifier searched is that of the text's centre point, yet the output is the
             // text that holds it.
             return P{one<Groupe_Objet, t_Texte_KIV>(s.group(), s.texte->center()->Get_Num_ID()), {true, {s.texte}}};
         }},
        {"curve of an outline",
         [](Scene& s) {
             return P{one<Gabarit_Objet, Courbe_Objet>(s.o2, s.c2->Get_Num_ID()), {true, {s.c2}}};
         }},
        {"seam of an outline, first of two bearing the identifier",
         [](Scene& s) {
             // Both seams lie in o2 and bear one number; the walk has to stop at seams[0].
             CDbID id = share(s.seams[0], s.seams[1]);
             return P{one<Gabarit_Objet, t_Couture>(s.o2, id), {true, {s.seams[0]}}};
         }},
        {"corner, dart, pleat, shirring of an outline: the second",
         [](Scene& s) {
             // Four searches are packed into one answer, one pointer from each, in the order
             // corner, dart, pleat, shirring. The expected list has to follow the same order.
             Answer const got{true,
                              {one<Gabarit_Objet, t_Coin_Couture>(s.o2, s.coins[1]->Get_Num_ID()).outputs[0],
                               one<Gabarit_Objet, t_Pince_Contour>(s.o2, s.pinces[1]->Get_Num_ID()).outputs[0],
                               one<Gabarit_Objet, t_Pli>(s.o2, s.plis[1]->Get_Num_ID()).outputs[0],
                               one<Gabarit_Objet, t_Shirring>(s.o2, s.shirrings[1]->Get_Num_ID()).outputs[0]}};
             return P{got, {true, {s.coins[1], s.pinces[1], s.plis[1], s.shirrings[1]}}};
         }},
        {"nothing of that kind in the other outline",
         [](Scene& s) {
             // The seam exists, but in o2. The search of an outline stays within that outline, so
             // o1 gives false and a null output.
             return P{one<Gabarit_Objet, t_Couture>(s.o1, s.seams[0]->Get_Num_ID()), {false, {nullptr}}};
         }},

        // Every point of an outline.
        {"outline point: the curve's control point",
         [](Scene& s) {
             // The control point is not a corner of the outline, yet it counts among the outline's
             // points through the curve that holds it.
             return P{one<Gabarit_Objet, t_Point_KIV>(s.o1, s.c1->Vecteur_Ctl->Get_Num_ID()),
                      {true, {s.c1->Vecteur_Ctl}}};
         }},
        {"outline point: an inner point of a seam's curve",
         [](Scene& s) {
             // The curve is reached through the seam's inner segment, and seam 1 rather than 0 is
             // used so that the walk must pass a whole seam first. Index 4 is an inner vector,
             // away from both ends.
             t_Point_KIV* p = s.seamCurve(1)->Vecteurs[4];
             return P{one<Gabarit_Objet, t_Point_KIV>(s.o2, p->Get_Num_ID()), {true, {p}}};
         }},
        {"outline point with a list: every bearer in walk order, the point null",
         [](Scene& s) {
             // One number for a contour point and an internal point. With a list the search does
             // not stop at the first match: contour1[2] is added, then interne1, and the
             // single-point output stays null because the answers are in the list.
             CDbID id = share(s.contour1[2], s.interne1);
             return P{outlineList(s.o1, id, {}), {true, {nullptr, s.contour1[2], s.interne1}}};
         }},
        {"outline point with an empty list and no bearer",
         [](Scene& s) {
             // Nothing is added, the list stays empty and the result is false. Compare the next
             // row, where the list alone makes the difference.
             return P{outlineList(s.o1, stranger(), {}), {false, {nullptr}}};
         }},
        {"outline point with a pre-filled list and no bearer",
         [](Scene& s) {
             // With a list, the result tells whether the list holds anything at the end, not
             // whether this call added to it. No point bears the number, but interne2 was there
             // before, so the answer is true. A caller that wants to know about this search must
             // pass an empty list.
             return P{outlineList(s.o1, stranger(), {s.interne2}), {true, {nullptr, s.interne2}}};
         }},

        // Curves of a group: the holder found is set, the other stays null.
        {"group curve of an outline",
         [](Scene& s) {
             return P{curveSearch(s.group(), s.c2->Get_Num_ID()), {true, {s.c2, s.o2, nullptr}}};
         }},
        {"group curve of a link",
         [](Scene& s) {
             // The curve belongs to a link, so the link is reported and the outline is null, the
             // mirror of the row before.
             return P{curveSearch(s.group(), s.linkCurve()->Get_Num_ID()), {true, {s.linkCurve(), nullptr, s.courbe}}};
         }},
        {"group curve: an outline curve before a link curve bearing the same identifier",
         [](Scene& s) {
             // c1 and the link's curve bear one number. Outlines are searched first, so o1 is
             // reported as the holder and the link output is null.
             CDbID id = share(s.c1, s.linkCurve());
             return P{curveSearch(s.group(), id), {true, {s.c1, s.o1, nullptr}}};
         }},
        {"group seam, corner, dart, pleat, shirring with their outline",
         [](Scene& s) {
             // Gathers five searches of different types into one answer. The found flags are
             // combined with a logical and, so a single miss turns the whole to false, and the
             // outputs come in pairs of part and outline, ten addresses in all.
             Answer got{true, {}};
             for (Answer const& a : {withOutline<t_Couture>(s.group(), s.seams[1]->Get_Num_ID()),
                                     withOutline<t_Coin_Couture>(s.group(), s.coins[0]->Get_Num_ID()),
                                     withOutline<t_Pince_Contour>(s.group(), s.pinces[1]->Get_Num_ID()),
                                     withOutline<t_Pli>(s.group(), s.plis[0]->Get_Num_ID()),
                                     withOutline<t_Shirring>(s.group(), s.shirrings[1]->Get_Num_ID())}) {
                 got.found = got.found && a.found;
                 got.outputs.insert(got.outputs.end(), a.outputs.begin(), a.outputs.end());
             }
             return P{got,
                      {true,
                       {s.seams[1], s.o2, s.coins[0], s.o2, s.pinces[1], s.o2, s.plis[0], s.o2, s.shirrings[1], s.o2}}};
         }},

        // Every point of a group.
        {"group point: a free point before an outline point, with no outline",
         [](Scene& s) {
             // The same number on a free point and on a contour point of o1. The free point wins,
             // and the null outline tells the caller that the point belongs to none.
             CDbID id = share(s.libres[0], s.contour1[1]);
             return P{withOutline<t_Point_KIV>(s.group(), id), {true, {s.libres[0], nullptr}}};
         }},
        {"group point: in the second outline",
         [](Scene& s) {
             // The first outline has no such point, so the search must go on to o2 and report o2,
             // not the outline it tried first.
             return P{withOutline<t_Point_KIV>(s.group(), s.interne2->Get_Num_ID()), {true, {s.interne2, s.o2}}};
         }},
        {"group point: the link curve's control point and an inner point",
         [](Scene& s) {
             // Points of a link's curve belong to no outline, so the outline output is null for
             // both. Index 8 is the last vector before the finish end.
             t_Point_KIV* controle = s.linkCurve()->Vecteur_Ctl;
             t_Point_KIV* interne = s.linkCurve()->Vecteurs[8];
             Answer got = withOutline<t_Point_KIV>(s.group(), controle->Get_Num_ID());
             Answer const second = withOutline<t_Point_KIV>(s.group(), interne->Get_Num_ID());
             got.outputs.insert(got.outputs.end(), second.outputs.begin(), second.outputs.end());
             return P{got, {true, {controle, nullptr, interne, nullptr}}};
         }},
        {"group point: a text centre, then the grain-line centre",
         [](Scene& s) {
             Answer got = withOutline<t_Point_KIV>(s.group(), s.texte->center()->Get_Num_ID());
             Answer const second = withOutline<t_Point_KIV>(s.group(), s.grain->Get_Num_ID());
             got.outputs.insert(got.outputs.end(), second.outputs.begin(), second.outputs.end());
             return P{got, {true, {s.texte->center(), nullptr, s.grain, nullptr}}};
         }},
        {"group point with an empty list: a free point is set, nothing added, false",
         [](Scene& s) {
             // A free point goes to the point output even when a list is given. The list stays
             // empty, and the result follows the list, hence false with a point set. With a list,
             // false therefore does not mean that nothing was found: the point must be looked at
             // too.
             return P{groupList(s.group(), s.libres[1]->Get_Num_ID(), {}), {false, {s.libres[1], nullptr}}};
         }},
        {"group point with an empty list: a text centre, the same",
         [](Scene& s) {
             return P{groupList(s.group(), s.texte->center()->Get_Num_ID(), {}), {false, {s.texte->center(), nullptr}}};
         }},
        {"group point with an empty list: the grain-line centre, the same",
         [](Scene& s) {
             return P{groupList(s.group(), s.grain->Get_Num_ID(), {}), {false, {s.grain, nullptr}}};
         }},
        {"group point with a list: bearers of the first outline that has one",
         [](Scene& s) {
             // Three points bear the number: two in o1 and one in o2. The search ends with the
             // first outline that fills the list, so interne2 is left out and o1 is reported.
             CDbID id = share(s.contour1[0], s.interne1);
             s.interne2->Set_Num_ID(id);
             return P{groupList(s.group(), id, {}), {true, {nullptr, s.o1, s.contour1[0], s.interne1}}};
         }},
        {"group point with a list: every bearer among the link curve points",
         [](Scene& s) {
             // Here no free or outline point matches, so the link curves are reached. Both bearers
             // are listed, the control point before the inner vector, with neither a point nor an
             // outline set.
             t_Point_KIV* controle = s.linkCurve()->Vecteur_Ctl;
             t_Point_KIV* interne = s.linkCurve()->Vecteurs[3];
             CDbID id = share(controle, interne);
             return P{groupList(s.group(), id, {}), {true, {nullptr, nullptr, controle, interne}}};
         }},
        {"group point with a pre-filled list: the first outline answers",
         [](Scene& s) {
             // The effect of a pre-filled list carried one level up: searching the first outline
             // answers true merely because grain is already in the list, so o1 is reported
             // although it holds no bearer and the later places are not reached.
             return P{groupList(s.group(), stranger(), {s.grain}), {true, {nullptr, s.o1, s.grain}}};
         }},

        // Any object of the group.
        {"any object: the group before a part bearing its identifier",
         [](Scene& s) {
             // The group itself is the first candidate. A seam bearing the group's number can no
             // longer be reached by this search.
             CDbID id = share(s.group(), s.seams[0]);
             return P{anyObject(s.group(), id), {true, {asObject(s.group())}}};
         }},
        {"any object: each kind of part",
         [](Scene& s) {
             // The vector's element type converts each part to its t_Objet_KIV base, the same form
             // as the search's output, so the addresses can be compared directly. Fourteen parts
             // are searched one after the other; a miss clears the common found flag and puts a
             // null in its place.
             std::vector<t_Objet_KIV const*> const parts{
                 s.o2,          s.libres[1], s.interne2,         s.droit,   s.c1,
                 s.linkCurve(), s.pinces[1], s.dartsInternes[1], s.plis[0], s.shirrings[1],
                 s.coins[1],    s.seams[1],  s.texte->center(),  s.grain};
             Answer got{true, {}};
             Answer expected{true, {}};
             for (t_Objet_KIV const* part : parts) {
                 Answer const a = anyObject(s.group(), part->Get_Num_ID());
                 got.found = got.found && a.found;
                 got.outputs.push_back(a.outputs[0]);
                 expected.outputs.push_back(part);
             }
             return P{got, expected};
         }},
        {"any object: a point before a curve bearing the same identifier",
         [](Scene& s) {
             // An internal point of o1 and the curve of o2 bear one number, and the point is
             // returned: points are tried before curves.
             CDbID id = share(s.interne1, s.c2);
             return P{anyObject(s.group(), id), {true, {asObject(s.interne1)}}};
         }},
        {"any object: nothing bears it",
         [](Scene& s) {
             return P{anyObject(s.group(), stranger()), {false, {nullptr}}};
         }},
    };
}

TEST(SearchByIdentifier, Table)
{
    for (SearchRow const& row : searchRows()) {
        SCOPED_TRACE(row.name);
        // A new scene for each row, because rows overwrite identifiers; a shared one would let the
        // duplicates made by one row change the answers of the next.
        Scene s;
        auto const [got, expected] = row.run(s);
        EXPECT_EQ(got, expected);
    }
}

TEST(SearchByIdentifier, PlanGroups)
{
    CDbPlan plan;
    // The test keeps ownership of both groups and hands the plan plain pointers. Being declared
    // after the plan, they are destroyed before it.
    std::unique_ptr<Groupe_Objet> a(Nouveau_Groupe(true));
    std::unique_ptr<Groupe_Objet> b(Nouveau_Groupe(false));
    Ajouter_Un_Groupe_Au_Plan(&plan, a.get());
    Ajouter_Un_Groupe_Au_Plan(&plan, b.get());
    // The extra parentheses are needed: the preprocessor would otherwise take the comma between
    // the template arguments as a separator between macro arguments.
    EXPECT_EQ((one<CDbPlan, Groupe_Objet>(&plan, b->Get_Num_ID())), (Answer{true, {b.get()}}));
    // Hidden or not, piece or not: every group is searched.
    b->Etat_Affichage = e_Etat_Affichage(0);
    EXPECT_EQ((one<CDbPlan, Groupe_Objet>(&plan, b->Get_Num_ID())), (Answer{true, {b.get()}}));
    // Now both groups bear a's number, and a wins because it was added to the plan first.
    b->Set_Num_ID(a->Get_Num_ID());
    EXPECT_EQ((one<CDbPlan, Groupe_Objet>(&plan, a->Get_Num_ID())), (Answer{true, {a.get()}}));
    EXPECT_EQ((one<CDbPlan, Groupe_Objet>(&plan, stranger())), (Answer{false, {nullptr}}));
}

// Checks the searches on a group with no parts added. False must come with null in all the
// outputs, since the helpers start them at 0x1.
TEST(SearchByIdentifier, EmptyGroupFindsNothing)
{
    StructureFixture f(false);
    CDbID const id = stranger();
    EXPECT_EQ((one<Groupe_Objet, Gabarit_Objet>(f.group(), id)), (Answer{false, {nullptr}}));
    EXPECT_EQ((one<Groupe_Objet, Lien_Objet>(f.group(), id)), (Answer{false, {nullptr}}));
    EXPECT_EQ((one<Groupe_Objet, t_Pince_Interne>(f.group(), id)), (Answer{false, {nullptr}}));
    EXPECT_EQ((one<Groupe_Objet, t_Texte_KIV>(f.group(), id)), (Answer{false, {nullptr}}));
    EXPECT_EQ(curveSearch(f.group(), id), (Answer{false, {nullptr, nullptr, nullptr}}));
    EXPECT_EQ(withOutline<t_Point_KIV>(f.group(), id), (Answer{false, {nullptr, nullptr}}));
    EXPECT_EQ(withOutline<t_Couture>(f.group(), id), (Answer{false, {nullptr, nullptr}}));
    EXPECT_EQ(anyObject(f.group(), id), (Answer{false, {nullptr}}));
}

// Marks a difference between two searches. In the full scene, built with true, the point search
// does find the grain-line centre; in a group built with false it answers false, while the
// any-object search still returns the point. Using one search in place of the other would change
// the result for such groups.
TEST(SearchByIdentifier, GrainLineOfAPlainGroupOnlyForTheAnyObjectSearch)
{
    StructureFixture f(false);
    t_Point_KIV* centre = f.group()->Piece_Info->Vecteur_Centre_Droit_Fil;
    EXPECT_EQ(withOutline<t_Point_KIV>(f.group(), centre->Get_Num_ID()), (Answer{false, {nullptr, nullptr}}));
    EXPECT_EQ(anyObject(f.group(), centre->Get_Num_ID()), (Answer{true, {asObject(centre)}}));
}

TEST(SearchByIdentifier, TheUnknownIdentifierIsRefusedByTheTextSearchOnly)
{
    Scene s;
    // The output starts at 0x1 so that the null check after the refusal means something: the
    // search clears its output before it throws.
    t_Texte_KIV* texte = reinterpret_cast<t_Texte_KIV*>(0x1);
    EXPECT_EQ(thrownText<FatalError>([&] { Cherche::Objet_Selon_ID(s.group(), CDbID::ID_Inconnu, &texte); }),
              "Unexpected error.");
    EXPECT_EQ(texte, nullptr);
    // Nothing bears it, so the any-object search gets as far as the texts.
    EXPECT_EQ(thrownText<FatalError>([&] { anyObject(s.group(), CDbID::ID_Inconnu); }), "Unexpected error.");
    // The others compare it like any other value.
    EXPECT_EQ((one<Groupe_Objet, Gabarit_Objet>(s.group(), CDbID::ID_Inconnu)), (Answer{false, {nullptr}}));
    // A point search goes past the text centres as well, yet it does not refuse the unknown
    // identifier; it compares and finds nothing.
    EXPECT_EQ(withOutline<t_Point_KIV>(s.group(), CDbID::ID_Inconnu), (Answer{false, {nullptr, nullptr}}));
    EXPECT_EQ(curveSearch(s.group(), CDbID::ID_Inconnu), (Answer{false, {nullptr, nullptr, nullptr}}));
}

TEST(SearchByIdentifier, NullOwnerThenOutputsAreRefused)
{
    Scene s;
    // A real identifier from the scene, so a refusal can only come from the null pointer and not
    // from the value searched.
    CDbID const id = s.o1->Get_Num_ID();
    Groupe_Objet const* g = s.group();
    Groupe_Objet const* nog = nullptr;
    Gabarit_Objet const* noo = nullptr;
    Gabarit_Objet* gabarit = nullptr;
    Courbe_Objet* courbe = nullptr;
    Lien_Objet* lien = nullptr;
    t_Point_KIV* point = nullptr;
    t_Couture* couture = nullptr;
    t_Objet_KIV* objet = nullptr;
    QList<t_Point_KIV*> liste;
    // One call per null argument or pair of them. The casts give each null a pointer type, without
    // which the compiler could not tell the overloads apart; the remaining outputs are valid
    // variables.
    std::vector<std::pair<char const*, std::function<void()>>> const calls{
        {"plan",
         [&] {
             // Owner and output are both null here, as in the group row below; either way the call
             // must end in the assertion, not in a read through the owner.
             Cherche::Objet_Selon_ID(static_cast<CDbPlan const*>(nullptr), id, static_cast<Groupe_Objet**>(nullptr));
         }},
        {"plan output",
         [&] {
             CDbPlan plan;
             Cherche::Objet_Selon_ID(&plan, id, static_cast<Groupe_Objet**>(nullptr));
         }},
        {"group before output", [&] { Cherche::Objet_Selon_ID(nog, id, static_cast<Gabarit_Objet**>(nullptr)); }},
        {"outline output", [&] { Cherche::Objet_Selon_ID(g, id, static_cast<Gabarit_Objet**>(nullptr)); }},
        {"free point output", [&] { Cherche::Vecteur_Groupe_Selon_ID(g, id, nullptr); }},
        {"text output", [&] { Cherche::Objet_Selon_ID(g, id, static_cast<t_Texte_KIV**>(nullptr)); }},
        {"outline owner", [&] { Cherche::Objet_Selon_ID(noo, id, &courbe); }},
        {"outline point output",
         [&] { Cherche::Objet_Selon_ID(s.o1, id, static_cast<t_Point_KIV**>(nullptr), &liste); }},
        {"curve outputs",
         [&] { Cherche::Objet_Selon_ID(g, id, &courbe, &gabarit, static_cast<Lien_Objet**>(nullptr)); }},
        {"curve first output",
         [&] { Cherche::Objet_Selon_ID(g, id, static_cast<Courbe_Objet**>(nullptr), &gabarit, &lien); }},
        {"seam outline output",
         [&] { Cherche::Objet_Selon_ID(g, id, &couture, static_cast<Gabarit_Objet**>(nullptr)); }},
        {"group point outline output",
         [&] { Cherche::Objet_Selon_ID(g, id, &point, &liste, static_cast<Gabarit_Objet**>(nullptr)); }},
        {"any object output", [&] { Cherche::Objet_Selon_ID(g, id, static_cast<t_Objet_KIV**>(nullptr)); }},
        {"any object owner", [&] { Cherche::Objet_Selon_ID(nog, id, &objet); }},
    };
    for (auto const& [name, call] : calls) {
        SCOPED_TRACE(name);
        // The expected text comes from the library function rather than a literal, so the check
        // holds whatever wording that function returns.
        EXPECT_EQ(thrownText<AssertionError>(call), KivSystem::invalidOperationText().toStdString());
    }
    // The list was passed to the two refused point searches. It must still be empty: the arguments
    // are checked before anything is added.
    EXPECT_TRUE(liste.isEmpty());
}

} // namespace
