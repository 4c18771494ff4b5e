/*
 * Turns a click or a rubber band into a list of marker objects, and takes selection marks off
 * again. The public pick reads the filter and hands the point or polygon to the tool view, the
 * link view or the marker itself; the chosen path resets the private data, then fills its list,
 * code, drawing, layer and fabric. In the marker, a pick only lists the new objects, and select or
 * invertSelection then set the marks; the tool and link views mark their polygons during the pick.
 * The list holds bare pointers it does not own, so a registry of living selections lets editing
 * code drop objects before a stale pointer is read. The clearing functions at the end work on the
 * layer's own lists, not on the picked list.
 */
#include "Laybook/editing/MarkerSelection.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/geometry/Rectangle.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/OutilActif.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QList>
#include <QVector>

#include <algorithm>
#include <exception>
#include <set>

namespace KivSystem {

namespace {

constexpr unsigned int kToucheAlt = 0x1000023;
constexpr unsigned int kToucheShift = 0x1000020;
// Bits of the marker filter. The tool view bit is tested before the link view bit, so a filter
// with both set goes to the tool view.
constexpr unsigned int kVueOutils = 0x400000;
constexpr unsigned int kVueLink = 0x800000;

// Every selection alive: objects freed by the editing operations leave all of them.
std::set<CMarkerSelection*>& Selections_Vivantes()
{
    // Built at the first call, so a selection constructed during static initialisation elsewhere
    // still finds a ready set.
    static std::set<CMarkerSelection*> selections;
    return selections;
}

void Journaliser_Selection(char const* what, QString const& detail) noexcept
{
    // Building the text and writing it can throw too. The function is noexcept and runs inside
    // catch handlers, so an escaping exception would end the program; a lost log line is the
    // lesser harm.
    try {
        DefaultLogger(2) << QStringLiteral("Marker selection: %1: %2").arg(QString::fromLatin1(what), detail);
    } catch (...) {
    }
}

// No exception leaves a pick or a purge: the failure is logged and the fallback
// answered.
template <class R, class F>
R Sans_Lever(char const* what, R fallback, F body) noexcept
{
    // Only the answer falls back. What the body had already written to the private data or to
    // objects before it threw stays as it was at that moment.
    try {
        return body();
    } catch (std::exception const& e) {
        Journaliser_Selection(what, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Journaliser_Selection(what, QStringLiteral("unknown exception"));
    }
    return fallback;
}

// Without a keyboard monitor a key counts as released, so a pick then behaves as a plain click.
bool Touche(unsigned int key)
{
    KeyboardMonitor* const monitor = KeyboardMonitor::instance();
    return monitor != nullptr && monitor->keyPressed(key);
}

// A click or a band works on one section at a time: 1 when the filter shows bit 0x1, otherwise 2.
// Guide lines are looked at only for section 1.
short Section_Voulue(MarkerFilter const& filter)
{
    return filter.isVisible(0x1) ? short(1) : short(2);
}

// The rubber band's rectangle with the y axis up: top is y + h.
Rect_Reel Rectangle_Selection(QPolygonF const& polygon)
{
    // QRectF grows downwards from y, so its y is the low edge here. A box at x 10, y 20, 30 wide
    // and 5 high gives the arguments 10, 25, 40, 20.
    QRectF const box = polygon.boundingRect();
    return Rect_Reel(box.x(), box.y() + box.height(), box.x() + box.width(), box.y());
}

bool Intersecte(Rect_Reel const& a, Rect_Reel const& b)
{
    Rect_Reel const inter = Intersection_Rectangle(&a, &b);
    return !inter.Vide;
}

// The error code is dropped on purpose of the signature: callers test the pointer alone, and null
// stands both for no fabric and for a layer that could not be had.
CDbLayerTissuObject* Layer_Selection(CDbTissusObject* fabric, short layer)
{
    short err = 0;
    return fabric != nullptr ? Layer_Tissu_Ou_Erreur(*fabric, layer, &err) : nullptr;
}

// Gives a separate vector of pointers with the null entries left out, so the loops need no test of
// their own. A null table gives an empty vector.
QVector<CDbLineObject*> Lignes_De(CDbLineTableObject const* table)
{
    QVector<CDbLineObject*> lines;
    if (table != nullptr) {
        for (CDbLineObject* line : table->Lignes) {
            if (line != nullptr)
                lines.append(line);
        }
    }
    return lines;
}

bool Point_Dans(t_Point2D const& p, Rect_Reel const& r)
{
    return Point_Dans_Rectangle(&p, &r);
}

// The click hits the group: its fusing contours when it has any (never in cut view),
// else its polygons (only the first in cut view).
bool Groupe_Touche(CDbGrPolysObject& group, t_Point2D const& p, bool cutView)
{
    if (group.Contours_Fusion != nullptr) {
        if (cutView)
            return false;
        for (CDbContourObject* c = group.Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
            // Only the first vector list of a contour is tested, and a contour without one is
            // passed over. A group that has contours never falls back to its polygons, even when
            // all of them miss.
            if (c->Liste_Vect_Contour[0] != nullptr && c->Liste_Vect_Contour[0]->Est_Dans_Liste_Vect(p))
                return true;
        }
        return false;
    }
    for (CDbPolygone* polygon = group.Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
        if (Est_Dans_Polygone(polygon, p))
            return true;
        if (cutView)
            break;
    }
    return false;
}

// Uses the same selection rectangle as the layer's free texts, so a group's text reacts to a click
// over the same kind of area.
bool Texte_De_Groupe_Touche(CDbGrPolysObject const& group, t_Point2D const& p)
{
    CDbTextesGrPolysTableIter iter(group);
    CDbTextObject* text = nullptr;
    while (iter.Suivant(&text)) {
        if (text != nullptr && Point_Dans(p, text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection)))
            return true;
    }
    return false;
}

} // namespace

// ---- Private data.

void CMarkerSelection::PrivateData::purge()
{
    // The objects listed may be gone already: the list is emptied, never read.
    Liste.clear();
    // Code 0 is what isEmpty reads as no selection. Layer goes back to 1 and Drawing and Tissu to
    // null, so a pick must set them again after the purge, not before.
    Code = 0;
    Dernier_Objet = nullptr;
    Layer = 1;
    Tissu = nullptr;
    Drawing = nullptr;
    Erreur = 0;
}

// ---- Construction.

CMarkerSelection::CMarkerSelection() : d(new PrivateData())
{
    // Registered by address, which is how the two purging functions below reach this selection's
    // private data.
    Selections_Vivantes().insert(this);
}

CMarkerSelection::~CMarkerSelection()
{
    // Leaves the registry before the private data is freed, so a later purge cannot reach a
    // deleted object.
    Selections_Vivantes().erase(this);
    delete d;
}

// Copies the pointers out of the layer's iterator, skipping nulls. Callers loop over the copy and
// not over the table; a layer without a text table gives an empty vector.
QVector<CDbTextObject*> Textes_Du_Layer(CDbLayerTissuObject const& record)
{
    QVector<CDbTextObject*> texts;
    if (record.Textes == nullptr)
        return texts;
    CDbTexObjectVoidPtrIter iter(*record.Textes);
    CDbTextObject* text = nullptr;
    while (iter.Suivant(&text)) {
        if (text != nullptr)
            texts.append(text);
    }
    return texts;
}

// Compares addresses and never reads the objects, so it does not matter whether they have been
// freed yet. Code is left alone: a selection with code 100 or 101 whose list becomes empty here is
// then reported as empty by isEmpty.
void Oublier_Objets_Des_Selections(QList<CDbMarkerObject*> const& objects)
{
    if (objects.isEmpty())
        return;
    for (CMarkerSelection* selection : Selections_Vivantes()) {
        if (selection->d == nullptr)
            continue;
        QList<CDbMarkerObject*>& list = selection->d->Liste;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&objects](CDbMarkerObject* o) { return objects.contains(o); }),
                   list.end());
        if (objects.contains(selection->d->Dernier_Objet))
            selection->d->Dernier_Objet = nullptr;
    }
}

// Matches on the drawing the last pick stored or on the document the selection was given. The data
// is forgotten without touching any object's mark, since the objects may be going away with the
// drawing.
void Vider_Selections_Du_Dessin(CDbMarkerDrawing const* drawing) noexcept
{
    if (drawing == nullptr)
        return;
    for (CMarkerSelection* selection : Selections_Vivantes()) {
        if (selection->d != nullptr && (selection->d->Drawing == drawing || selection->Contenu_Document == drawing))
            selection->d->purge();
    }
}

// ---- Accessors and the list.

bool CMarkerSelection::isEmpty() const
{
    // Codes 100 and 101 describe a list, so the list decides. Another non-zero code, such as 1 for
    // a picked group or 2 for a vertical line, counts as a selection without looking at the list.
    if (d == nullptr || d->Code == 0)
        return true;
    if (d->Code == 100 || d->Code == 101)
        return d->Liste.isEmpty();
    return false;
}

int CMarkerSelection::objectCode() const
{
    return d != nullptr ? d->Code : 0;
}

bool CMarkerSelection::select(bool on)
{
    if (isEmpty())
        return false;
    // Walks a copy of the list, so a change to the selection's own list during the loop cannot
    // upset the iteration. The mark is set first because changeObjectIndex reads it to decide the
    // layer's current group.
    for (CDbMarkerObject* object : QList<CDbMarkerObject*>(d->Liste)) {
        if (object == nullptr)
            continue;
        object->Set_Selection(on);
        changeObjectIndex(object);
    }
    return true;
}

QList<boost::shared_ptr<Piece>> CMarkerSelection::pieces() const
{
    return QList<boost::shared_ptr<Piece>>();
}

bool CMarkerSelection::invertSelection()
{
    // Stricter than select: a non-zero code with an empty list also answers false, since there is
    // nothing to flip.
    if (isEmpty() || d->Liste.isEmpty())
        return false;
    for (CDbMarkerObject* object : QList<CDbMarkerObject*>(d->Liste)) {
        if (object == nullptr)
            continue;
        // Each object is flipped by itself, so a mixed list ends up mixed the other way round.
        object->Set_Selection(!object->Get_Selection());
        changeObjectIndex(object);
    }
    return true;
}

// Objects that are listed but not marked are left out, which matters after a click pick, whose
// list also holds the objects it has just unmarked. With none marked the result is the default
// rectangle.
Rectangle CMarkerSelection::boundingRect() const
{
    Rectangle bounds;
    if (d == nullptr)
        return bounds;
    for (CDbMarkerObject* object : d->Liste) {
        if (object == nullptr || !object->Get_Selection())
            continue;
        Rect_Reel const r = object->boundingRealRect();
        Rectangle const one(r.Gauche, r.Droite, r.Bas, r.Haut);
        // The first marked object replaces the invalid start rectangle; joining with it would let
        // its default edges into the result. Later ones widen it: 0 to 10 joined with 5 to 30
        // gives 0 to 30, with the lowest bottom and the highest top, as y points up.
        if (!bounds.isValid())
            bounds = one;
        else
            bounds.setRect(std::min(bounds.left(), one.left()), std::max(bounds.right(), one.right()),
                           std::min(bounds.bottom(), one.bottom()), std::max(bounds.top(), one.top()));
    }
    return bounds;
}

void CMarkerSelection::pickedPiece(QList<CDbMarkerObject*>& list)
{
    // With nothing listed, the caller's list is left as it came. Otherwise it is cleared first and
    // may end up empty when no listed object is marked.
    if (d == nullptr || d->Liste.isEmpty())
        return;
    list.clear();
    for (CDbMarkerObject* object : d->Liste) {
        if (object != nullptr && object->Get_Selection())
            list.append(object);
    }
}

void CMarkerSelection::insertSelectedObject(CDbMarkerObject* object)
{
    // Appends without looking for a duplicate. Code 101 makes isEmpty follow the list from now on.
    d->Liste.append(object);
    d->Code = 101;
}

void CMarkerSelection::insertSelectedObjects(QList<CDbMarkerObject*>& list)
{
    // Adds to what is already listed instead of replacing it, and sets the code for a list of
    // several objects.
    d->Liste.append(list);
    d->Code = 100;
}

CDbMarkerObject* CMarkerSelection::lastSelectedObject()
{
    return d != nullptr ? d->Dernier_Objet : nullptr;
}

// Both arguments are ignored. The answer is the reference point of an earlier pick: the click
// position in the marker, or the centre of the rubber band.
Point2D CMarkerSelection::snap(unsigned int, Point2D const&)
{
    return Point2D(Reference_X, Reference_Y);
}

// Takes guide lines out of the selection and unmarks them, so none stays marked without being
// listed. The other entries keep their order, and Code is not changed.
void CMarkerSelection::removeLine()
{
    QList<CDbMarkerObject*> kept;
    for (CDbMarkerObject* object : d->Liste) {
        if (auto* line = dynamic_cast<CDbLineObject*>(object)) {
            line->Set_Selection(false);
            continue;
        }
        kept.append(object);
    }
    d->Liste = kept;
}

// Reorders groups only; texts, lines and polygons return at once. It needs the fabric and layer
// stored by the last pick, so it does nothing after a purge.
void CMarkerSelection::changeObjectIndex(CDbMarkerObject* object)
{
    auto* group = dynamic_cast<CDbGrPolysObject*>(object);
    if (group == nullptr || d->Tissu == nullptr)
        return;
    CDbLayerTissuObject* const record = Layer_Selection(d->Tissu, d->Layer);
    if (record == nullptr)
        return;
    if (d->Drawing != nullptr && d->Drawing->Mode_Cut_View) {
        // The group must leave the cut view list before it is inserted again, otherwise the
        // chained list would meet it twice.
        Pop_GrPolys_From_liste(&group, &record->Groupes_Cut_View);
        short err = 0;
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(d->Tissu, d->Layer, group, &err);
    } else {
        d->Tissu->Mettre_Groupe_Premier_Du_Layer(d->Layer, group);
    }
    // The layer's current group follows the mark. Unmarking a group clears the current one only
    // when it is that very group, so another current group is not lost.
    if (group->Get_Selection())
        record->Groupes_Courants = group;
    else if (record->Groupes_Courants == group)
        record->Groupes_Courants = nullptr;
}

// ---- Click picks.

short CMarkerSelection::pick(Document const& document, MarkerFilter const& filter, Point2D const& point,
                             double tolerance)
{
    // Starts from a copy of the shared origin point, so the fields other than x and y keep that
    // point's values.
    CDbMarkPointObject p = CDbMarkerShareGlobales::instance()->getOriginePoint();
    p.x = point.x();
    p.y = point.y();
    if (filter.isVisible(kVueOutils))
        return pickToolView(document, filter, p, tolerance);
    if (filter.isVisible(kVueLink))
        return pickLinkView(document, filter, p, tolerance);
    return pick(document, filter, p, tolerance);
}

short CMarkerSelection::pick(Document const& document, MarkerFilter const& filter, CDbMarkPointObject point,
                             double tolerance)
{
    return Sans_Lever("pick", short(0), [&]() -> short {
        // The marker click goes through texts, then groups, then guide lines. The returned count
        // covers every entry listed, including objects that only lost their mark, so a positive
        // count does not prove that something was hit.
        short const wanted = Section_Voulue(filter);
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        CDbMarkerDrawing* const drawing = owner.get();

        // Has to run before the purge, which empties the list. The group being edited is unmarked
        // and the old list is kept aside, to be put back at the end if the click finds no other
        // group.
        bool const blockEditing = Outil_Actif() == "editblock";
        QList<CDbMarkerObject*> previous;
        if (blockEditing && !d->Liste.isEmpty()) {
            if (auto* first = dynamic_cast<CDbGrPolysObject*>(d->Liste.first())) {
                first->Set_Selection(false);
                previous = d->Liste;
            }
        }
        d->purge();
        bool const alt = Touche(kToucheAlt);
        bool const shift = Touche(kToucheShift);
        d->Drawing = drawing;
        if (drawing == nullptr)
            return short(0);
        bool const cutView = drawing->Mode_Cut_View;

        CDbTissusObject* fabric = nullptr;
        short layer = 0;
        // Any code ends the click with an empty list. This includes 4310, the answer when the
        // document is not showing a single layer.
        getCurrentTissusAndLayer(drawing, fabric, layer, &d->Erreur);
        if (d->Erreur != 0)
            return short(0);
        Rayon = tolerance;
        d->Layer = layer;
        d->Tissu = fabric;
        Reference_X = point.x;
        Reference_Y = point.y;
        if (fabric == nullptr) {
            // A missing fabric comes without an error from the query above, so it gets its own
            // code here.
            d->Erreur = 3015;
            d->Code = 0;
            return short(0);
        }
        CDbLayerTissuObject* const record = Layer_Selection(fabric, layer);
        if (record == nullptr)
            return short(0);

        t_Point2D const p(point.x, point.y);
        short count = 0;
        bool stop = false;
        bool hit = false;
        // List and count grow together, and the purge has emptied the list, so count is the length
        // of the list until the block editing step.
        auto const record_ = [&](CDbMarkerObject* object) {
            d->Liste.append(object);
            ++count;
        };

        // Texts: a text under the point ends the pick.
        if (!cutView && record->Textes != nullptr) {
            for (CDbTextObject* text : Textes_Du_Layer(*record)) {
                short err = 0;
                short const section = CDbTextObject::Get_Text_Dans_Quelle_Section(*text, &err);
                if (err != 0)
                    return short(0);
                if (section != wanted)
                    continue;
                // A marked text away from the point loses its mark and is listed, whether or not
                // Shift is held. The search then goes on to the next text.
                if (!Point_Dans(p, text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Selection))) {
                    if (text->Get_Selection()) {
                        text->Set_Selection(false);
                        record_(text);
                    }
                    continue;
                }
                bool onIcon = false;
                // The icon's edges belong to it, and a hidden icon is not tested. A click on the
                // icon gives code 5, elsewhere on the text 4. Returning here leaves groups and
                // guide lines with the marks they had.
                if (text->Mk_TEXT_Icone_Est_Visible()) {
                    QRectF const icon = text->Mk_TEXT_Get_Rect_SICN();
                    onIcon = p.x >= icon.x() && p.x <= icon.x() + icon.width() && p.y >= icon.y()
                             && p.y <= icon.y() + icon.height();
                }
                d->Code = onIcon ? 5 : 4;
                d->Dernier_Objet = text;
                record_(text);
                return count;
            }
        }

        // Groups.
        bool previousHit = false;
        for (CDbGrPolysObject* group = cutView ? record->Groupes_Cut_View : record->Groupes_Places;
             group != nullptr && !stop; group = group->Suivant) {
            bool picked = false;
            if (group->getWorkSection() == wanted) {
                // Without Shift, a marked group is unmarked and its shape is not tested, so the
                // click reaches what lies beneath. With A marked and lying before B under the same
                // point, A is unmarked and listed, then B is picked: the count is 2 and the last
                // object is B.
                if (group->Get_Selection() && !shift) {
                    group->Set_Selection(false);
                    // An unmarked group after one that was touched is skipped: when Alt or Shift
                    // keeps the loop going, three unmarked groups stacked under the point still
                    // give only the first.
                    record_(group);
                } else if (!group->Get_Selection() && previousHit) {
                } else {
                    bool const touched = Groupe_Touche(*group, p, cutView);
                    previousHit = touched;
                    if (touched)
                        picked = true;
                    else if (group->Get_Selection()) {
                        group->Set_Selection(false);
                        record_(group);
                    }
                }
            }
            // The group's own texts count as part of it, so a click on one picks the group even
            // when its shape was missed. The cut view leaves texts out.
            if (!picked && !cutView && Texte_De_Groupe_Touche(*group, p))
                picked = true;
            if (picked) {
                d->Dernier_Objet = group;
                d->Code = 1;
                hit = true;
                record_(group);
                // A plain click ends with the first group hit, and stop also keeps the guide lines
                // out. With Alt or Shift the walk goes on, and Dernier_Objet ends as the last
                // group picked.
                if (!alt && !shift)
                    stop = true;
            }
        }

        // Guide lines.
        if (wanted == 1 && drawing->getShowGuidesLine() && !stop && !cutView) {
            bool verticalHit = false;
            for (CDbLineObject* line : Lignes_De(record->Lignes_Verticales)) {
                // Both limits are excluded: with a line at 100 and a tolerance of 2, an x of 99
                // hits while 98 and 102 miss. Lines passed over before the hit lose their mark;
                // those after it are not visited.
                if (line->Position - tolerance < p.x && p.x < line->Position + tolerance) {
                    d->Dernier_Objet = line;
                    d->Code = 2;
                    hit = true;
                    record_(line);
                    verticalHit = true;
                    break;
                }
                if (line->Get_Selection()) {
                    line->Set_Selection(false);
                    record_(line);
                }
            }
            if (!verticalHit) {
                for (CDbLineObject* line : Lignes_De(record->Lignes_Horizontales)) {
                    if (line->Position - tolerance < p.y && p.y < line->Position + tolerance) {
                        d->Dernier_Objet = line;
                        d->Code = 3;
                        hit = true;
                        record_(line);
                        // Unlike a vertical hit, a horizontal one lets Alt or Shift go on, so
                        // several lines close to the point can be listed together.
                        if (!alt && !shift) {
                            stop = true;
                            break;
                        }
                        continue;
                    }
                    if (line->Get_Selection()) {
                        line->Set_Selection(false);
                        record_(line);
                    }
                }
            } else {
                // A vertical line ends the whole pick.
                stop = true;
            }
        }

        // Block editing keeps the group picked before when nothing else was.
        if (blockEditing
            && (d->Liste.isEmpty() || dynamic_cast<CDbGrPolysObject*>(d->Liste.first()) == nullptr)
            && !previous.isEmpty()) {
            // A list that does not start with a group, for example one holding a guide line, gives
            // way to the saved one too. The group comes back listed but unmarked, since its mark
            // was taken off at the start.
            d->Liste = previous;
            d->Code = 1;
            return short(1);
        }

        // One entry without a stop becomes code 1, and several entries without a hit, all of them
        // merely unmarked, become 100. In the remaining cases the code set at the hit stands,
        // which is how 2 and 3 survive for guide lines.
        if (count == 0)
            d->Code = 0;
        else if (count == 1 && !stop)
            d->Code = 1;
        else if (count > 1 && !hit)
            d->Code = 100;
        return count;
    });
}

short CMarkerSelection::pickToolView(Document const& document, MarkerFilter const&, CDbMarkPointObject point,
                                     double)
{
    return Sans_Lever("pickToolView", short(0), [&]() -> short {
        d->purge();
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        d->Drawing = owner.get();
        if (owner == nullptr || owner->Vue_Outils == nullptr)
            return short(0);
        CDbPolygone* const polygon = owner->Vue_Outils->Avoir_Polygone_Clic(t_Point2D(point.x, point.y));
        if (polygon == nullptr)
            return short(0);
        // A polygon that is already selected is not selected twice, yet it is still listed and
        // counts as the pick.
        if (!owner->Vue_Outils->Est_Polygone_Selection(polygon))
            owner->Vue_Outils->Fixer_Selection_Polygone(polygon, true);
        d->Liste.append(polygon);
        d->Code = 1;
        return short(1);
    });
}

short CMarkerSelection::pickLinkView(Document const& document, MarkerFilter const&, CDbMarkPointObject point,
                                     double)
{
    return Sans_Lever("pickLinkView", short(0), [&]() -> short {
        d->purge();
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        d->Drawing = owner.get();
        if (owner == nullptr || owner->getLinkDoc() == nullptr)
            return short(0);
        // Without Shift the earlier marks go first, before the search, so a click on empty space
        // clears the link view's selection.
        if (!Touche(kToucheShift))
            t_Vue_Link(owner.get()).Annuler_Selection_Polygones();
        CDbPolygoneTable* list = nullptr;
        owner->getLinkDoc()->Get_Liste_Polys_Courante_Document_Link(&list);
        if (list == nullptr)
            return short(0);
        t_Point2D const p(point.x, point.y);
        // The first polygon in table order that contains the point wins; overlapping ones after it
        // are not tried.
        for (CDbPolygone* polygon : *list) {
            if (polygon == nullptr || !Est_Dans_Polygone(polygon, p))
                continue;
            // The link view marks its picks with the fold mark its polygons never use.
            polygon->Sur_Pli = true;
            d->Liste.append(polygon);
            d->Code = 1;
            return short(1);
        }
        return short(0);
    });
}

// ---- Rubber bands.

short CMarkerSelection::pick(Document const& document, MarkerFilter const& filter, QPolygonF const& polygon)
{
    return Sans_Lever("pick", short(0), [&]() -> short {
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        CDbMarkerDrawing* const drawing = owner.get();
        if (drawing == nullptr)
            return short(0);
        short single = 0;
        // Checked before the private data is replaced, so outside single layer mode the earlier
        // list stays in place.
        if (!drawing->Document_Est_En_Mode_Mono_Layer(&d->Erreur, &single))
            return short(0);
        if (filter.isVisible(kVueOutils))
            return pickToolView(document, filter, polygon);
        if (filter.isVisible(kVueLink))
            return pickLinkView(document, filter, polygon);

        // A fresh private data: nobody may keep a pointer to the old one.
        PrivateData* const fresh = new PrivateData();
        // The new data is already allocated at this point, so a failed allocation would have left
        // the selection with its old data and not with a dangling pointer.
        delete d;
        d = fresh;
        d->Code = 100;
        d->Polygone = polygon;
        d->Drawing = drawing;
        Rect_Reel const band = Rectangle_Selection(polygon);
        QRectF const box = polygon.boundingRect();
        // The reference point is the band's centre and the radius half its shorter side: a band of
        // 40 by 10 starting at 0, 0 gives 20, 5 and a radius of 5.
        Reference_X = box.x() + box.width() / 2.0;
        Reference_Y = box.y() + box.height() / 2.0;
        Rayon = std::min(box.width() / 2.0, box.height() / 2.0);

        CDbTissusObject* fabric = nullptr;
        short layer = 0;
        short code = 0;
        getCurrentTissusAndLayer(drawing, fabric, layer, &code);
        if (code != 0)
            return short(0);
        d->Layer = layer;
        d->Tissu = fabric;
        short const wanted = Section_Voulue(filter);
        CDbLayerTissuObject* const record = Layer_Selection(fabric, layer);
        if (record == nullptr)
            return short(0);
        bool const cutView = drawing->Mode_Cut_View;
        short count = 0;
        for (CDbGrPolysObject* group = cutView ? record->Groupes_Cut_View : record->Groupes_Places;
             group != nullptr; group = group->Suivant) {
            if (group->getWorkSection() != wanted)
                continue;
            // Groups already marked are taken wherever they lie, so a band adds to the selection.
            // For the others one polygon whose bounding rectangle meets the band is enough; the
            // exact outline is not tested.
            bool take = group->Get_Selection();
            if (!take) {
                for (CDbPolygone* p = group->Premier_Poly; p != nullptr && !take; p = p->Poly_Suivant)
                    take = Intersecte(p->Rect_Englobant, band);
                // Only a newly caught group gets its invalid mark handled here, and a failure of
                // that step does not keep it out of the list.
                if (take && group->Invalide) {
                    short err = 0;
                    group->Enlever_Id_Invalide_GrPolys(drawing, fabric, &err);
                }
            }
            if (take) {
                d->Liste.append(group);
                ++count;
            }
        }
        if (!cutView) {
            for (CDbTextObject* text : Textes_Du_Layer(*record)) {
                short err = 0;
                // The left side of the test runs first and fills err, so err can be read after it.
                // A text whose section cannot be found is skipped, where a click would end the
                // pick.
                if (CDbTextObject::Get_Text_Dans_Quelle_Section(*text, &err) != wanted || err != 0)
                    continue;
                if (text->Get_Selection()
                    || Intersecte(text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc), band)) {
                    d->Liste.append(text);
                    ++count;
                }
            }
            // Locked guide lines are closed to the band, though a click does not check the lock.
            if (wanted == 1 && drawing->getShowGuidesLine() && !drawing->getLockGuidesLine()) {
                // A horizontal line has a y position, so it is compared with the band's bottom and
                // top; a vertical one has an x position and is compared with left and right.
                for (CDbLineObject* line : Lignes_De(record->Lignes_Horizontales)) {
                    if (line->Get_Selection() || line->Ligne_Dans_Intervalle(band.Bas, band.Haut)) {
                        d->Liste.append(line);
                        ++count;
                    }
                }
                for (CDbLineObject* line : Lignes_De(record->Lignes_Verticales)) {
                    if (line->Get_Selection() || line->Ligne_Dans_Intervalle(band.Gauche, band.Droite)) {
                        d->Liste.append(line);
                        ++count;
                    }
                }
            }
        }
        if (count > 0)
            d->Code = 100;
        return count;
    });
}

short CMarkerSelection::pickToolView(Document const& document, MarkerFilter const&, QPolygonF const& polygon)
{
    return Sans_Lever("pickToolView", short(0), [&]() -> short {
        d->purge();
        // Set after the purge, which resets it to 0. If the band catches nothing, code 100 with an
        // empty list still reads as empty.
        d->Code = 100;
        d->Polygone = polygon;
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        d->Drawing = owner.get();
        QRectF const box = polygon.boundingRect();
        Reference_X = box.x() + box.width() / 2.0;
        Reference_Y = box.y() + box.height() / 2.0;
        Rayon = std::min(box.width() / 2.0, box.height() / 2.0);
        if (owner == nullptr || owner->Vue_Outils == nullptr || owner->Vue_Outils->Vue_Courante == nullptr)
            return short(0);
        t_Vue_Outils_Info* const view = owner->Vue_Outils->Vue_Courante;
        Rect_Reel const band = Rectangle_Selection(polygon);
        short count = 0;
        for (CDbPolygone* p : view->Polygones) {
            // Polygons already selected are passed over, so list and count hold only the newly
            // caught ones. The marker band differs: it lists the marked groups again.
            if (p == nullptr || view->Est_Polygone_Selection(p) || !p->Rect_Englobant.Intersection_Non_Vide(band))
                continue;
            view->Selectionner_Polygone(p);
            d->Liste.append(p);
            p->Marque_Invalide = false;
            ++count;
        }
        return count;
    });
}

short CMarkerSelection::pickLinkView(Document const& document, MarkerFilter const&, QPolygonF const& polygon)
{
    return Sans_Lever("pickLinkView", short(0), [&]() -> short {
        d->purge();
        d->Code = 100;
        d->Polygone = polygon;
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        d->Drawing = owner.get();
        if (owner == nullptr)
            return short(0);
        // The clearing has to come before the loop, because the loop skips polygons whose Sur_Pli
        // is already on. With Shift held, those stay marked but are not listed again.
        if (!Touche(kToucheShift))
            t_Vue_Link(owner.get()).Annuler_Selection_Polygones();
        QRectF const box = polygon.boundingRect();
        Reference_X = box.x() + box.width() / 2.0;
        Reference_Y = box.y() + box.height() / 2.0;
        Rayon = std::min(box.width() / 2.0, box.height() / 2.0);
        CDbPolygoneTable* list = nullptr;
        if (owner->getLinkDoc() != nullptr)
            owner->getLinkDoc()->Get_Liste_Polys_Courante_Document_Link(&list);
        if (list == nullptr)
            return short(0);
        Rect_Reel const band = Rectangle_Selection(polygon);
        short count = 0;
        for (CDbPolygone* p : *list) {
            if (p == nullptr || p->Sur_Pli || !Intersecte(p->Rect_Englobant, band))
                continue;
            p->Sur_Pli = true;
            d->Liste.append(p);
            p->Marque_Invalide = false;
            ++count;
        }
        return count;
    });
}

// ---- Clearing.

bool CMarkerSelection::purgeSelection(Document const& document, bool a, bool b)
{
    return Sans_Lever("purgeSelection", false, [&]() -> bool {
        boost::shared_ptr<CDbMarkerDrawing> const owner = document.drawing();
        CDbMarkerDrawing* const drawing = owner.get();
        if (drawing == nullptr) {
            d->purge();
            return false;
        }
        // An open link document is handled before the tool view, and the tool view before the
        // marker. In the first two, b leaves both the marks and the picked data as they are and
        // answers false.
        if (drawing->getLinkDoc() != nullptr) {
            if (b)
                return false;
            bool const cleared = t_Vue_Link(drawing).Annuler_Selection_Polygones();
            d->purge();
            return cleared;
        }
        if (drawing->Vue_Outils != nullptr) {
            if (b)
                return false;
            bool const cleared = drawing->Vue_Outils->Annuler_Selection_Polygones();
            d->purge();
            return cleared;
        }
        CDbTissusObject* fabric = nullptr;
        short layer = 0;
        short code = 0;
        getCurrentTissusAndLayer(drawing, fabric, layer, &code);
        if (code != 0) {
            // No layer to clear marks on, yet the picks are forgotten: the objects they
            // name may be freed next.
            d->purge();
            return false;
        }
        bool result = false;
        // Runs outside the cut view, when a symmetric cut is under way or the document is in
        // manual fuse. The purge after it does no harm to the next step, which uses the local
        // fabric and layer.
        if (!drawing->Mode_Cut_View && (!drawing->Aucune_Coupe_Symetrique_En_Cours || drawing->Document_Est_En_Manuel_Fuse())) {
            short err = 0;
            result = Annuler_Selection_CD(drawing, fabric, layer, &err);
            d->purge();
        }
        // Either flag stops here with only the Selection_CD marks cleared. Without them the whole
        // layer follows, and its answer replaces the one from the first step.
        if (a || b)
            return result;
        result = drawing->Mode_Cut_View ? Annuler_Selection_Layer_Cut_View(drawing, fabric, layer)
                                        : Annuler_Selection_Layer(drawing, fabric, layer, false);
        d->purge();
        return result;
    });
}

// ---- Free functions.

bool Annuler_Selection_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool keepGroups)
{
    if (fabric == nullptr)
        return false;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    bool found = false;
    for (CDbGrPolysObject* group = record.Groupes_Places; group != nullptr; group = group->Suivant) {
        if (!group->Get_Selection())
            continue;
        // Set before keepGroups is looked at, so a group that keeps its mark still makes the
        // answer true.
        found = true;
        if (!keepGroups)
            group->Set_Selection(false);
        if (drawing != nullptr && drawing->Document_Est_En_Manuel_Fuse())
            drawing->Set_Etat_Manuel_Fuse_Document(0);
    }
    for (CDbTextObject* text : Textes_Du_Layer(record)) {
        // Texts and lines are unmarked without asking whether they were marked, so the answer is
        // true as soon as the layer holds one.
        text->Set_Selection(false);
        found = true;
    }
    for (CDbLineTableObject const* table : {record.Lignes_Horizontales, record.Lignes_Verticales}) {
        for (CDbLineObject* line : Lignes_De(table)) {
            line->Set_Selection(false);
            found = true;
        }
    }
    return found;
}

bool Annuler_Selection_Layer_Cut_View(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer)
{
    if (fabric == nullptr)
        return false;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    for (CDbGrPolysObject* group = record.Groupes_Cut_View; group != nullptr; group = group->Suivant)
        group->Set_Selection(false);
    // Tells whether the layer has cut view groups, not whether one of them was marked.
    return record.Groupes_Cut_View != nullptr;
}

bool Annuler_Selection_CD(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    if (fabric == nullptr)
        return false;
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    bool found = false;
    for (CDbGrPolysObject* group = record.Groupes_Places; group != nullptr; group = group->Suivant) {
        if (!group->Selection_CD)
            continue;
        // The flag is cleared before the first polygon's Eval_ID_Poly runs. Should that give an
        // error, the function returns true at once: later groups keep their flag, and the
        // drawing's symmetric cut state is not reset.
        group->Selection_CD = false;
        found = true;
        if (group->Premier_Poly != nullptr) {
            group->Premier_Poly->Eval_ID_Poly(drawing, fabric, false, code);
            if (*code != 0)
                return true;
        }
    }
    if (drawing != nullptr)
        drawing->Aucune_Coupe_Symetrique_En_Cours = true;
    return found;
}

CDbTissusObject* getCurrentTissusAndLayer(CDbMarkerDrawing const* drawing, CDbTissusObject*& fabric, short& layer,
                                          short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 4310;
    layer = 0;
    if (drawing->getLinkDoc() == nullptr) {
        short err = 0;
        short single = 0;
        bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &single);
        layer = single;
        // A query code passes through; a clean "no single layer" stays 4310.
        *code = err != 0 ? err : (mono ? short(0) : short(4310));
    }
    // The current fabric can be null with code 0, so a caller that needs it has to test it as
    // well. In single layer mode on layer 2, the result is layer 2 and code 0.
    fabric = drawing->Avoir_Tissu_Courant();
    return fabric;
}

} // namespace KivSystem
