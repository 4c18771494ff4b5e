/*
 * Wraps one pattern group for an import and turns it into a polygon that a marker layer can take.
 * create, convert and the cloning calls hand a group over to PiecePrivate, which deletes it, and
 * the queries about the group read it through wrappedGroup, which asserts that there is one.
 * Placing runs in two steps: Convertir_Groupes_KIV_En_Groupes_Marker converts a copy of the group
 * and wraps the polygon in a placed group, then Mettre_Liste_GrPolys_Dans_Layer_Tissu chains
 * placed groups onto a layer and updates its measures. startEdition refuses a second editor while
 * the first is alive.
 */
#include "Laybook/exchange/Piece.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/exchange/PieceEditor_p.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/update/MarkerUpdate.h"

#include <boost/weak_ptr.hpp>

#include <QString>

#include <algorithm>
#include <memory>

namespace KivSystem {

// Piece holds this through a shared handle, so copying a Piece copies only that handle; group,
// drawing and editor slot stay common to the copies.
class Piece::PiecePrivate
{
public:
    PiecePrivate() = default;
    // Two objects with the same Groupe would each delete it.
    PiecePrivate(PiecePrivate const&) = delete;
    PiecePrivate& operator=(PiecePrivate const&) = delete;
    ~PiecePrivate()
    {
        delete Groupe;
    }

    // Owned.
    Groupe_Objet* Groupe = nullptr;
    // Not owned.
    CDbMarkerDrawing* Drawing = nullptr;
    // Free once every handle to the last editor is gone.
    boost::weak_ptr<PieceEditor> Editeur;
};

Piece::Piece() : d(new PiecePrivate)
{
}

Piece::~Piece() = default;

// Grows one rectangle over the points of the outline ring, then over those of the group's own
// list; both arguments are ignored. Points (2, 5) and (-1, 7) give left -1, right 2, bottom 5 and
// top 7. With no point in either list the four sides stay 0.
Rectangle Piece::boundRect(bool, bool) const
{
    Groupe_Objet* group = wrappedGroup();
    Gabarit_Objet* outline = group->Avoir_Gabarit_Unique();
    bool any = false;
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    auto take = [&](t_Point_KIV const* p) {
        // The first point sets all four sides. Growing from the initial zeros instead would pull
        // the origin into the box of a piece that lies away from it.
        if (!any) {
            left = right = p->x;
            bottom = top = p->y;
            any = true;
            return;
        }
        left = std::min(left, p->x);
        right = std::max(right, p->x);
        bottom = std::min(bottom, p->y);
        top = std::max(top, p->y);
    };
    t_Point_KIV* const first = outline->Premier_Vecteur;
    if (first != nullptr) {
        t_Point_KIV const* p = first;
        // The ring closes on its first point, so the end test has to come after the step; tested
        // up front it would stop the walk before the first point was taken.
        do {
            take(p);
            p = p->Vecteur_Suivant;
        } while (p != nullptr && p != first);
    }
    for (t_Point_KIV const* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant)
        take(p);
    return Rectangle(left, right, bottom, top);
}

int Piece::zvalueHint() const
{
    return isPiece() ? 1 : 0;
}

Rect_Reel Piece::boundingRealRect() const
{
    return Rect_Reel();
}

short Piece::getWorkSection() const
{
    return 0;
}

void Piece::setWorkSection(short)
{
}

boost::shared_ptr<Piece> Piece::create(Document& document, QString const& name, bool isPiece)
{
    // Held by a unique_ptr until the name is set, so that a throw from Fixer_Nom frees the group.
    std::unique_ptr<Groupe_Objet> group(new Groupe_Objet(isPiece));
    group->Fixer_Nom(name);
    return convert(group.release(), document.drawing().get());
}

boost::shared_ptr<Piece> Piece::convert(Groupe_Objet* group, CDbMarkerDrawing* drawing)
{
    boost::shared_ptr<Piece> piece(new Piece);
    piece->d->Groupe = group;
    piece->d->Drawing = drawing;
    return piece;
}

boost::shared_ptr<Piece> Piece::clone() const
{
    std::unique_ptr<Groupe_Objet> copy(new Groupe_Objet(wrappedGroup(), true, CDbCopie(1)));
    return convert(copy.release(), d->Drawing);
}

void Piece::clone(boost::shared_ptr<Piece> target) const
{
    KIV_ASSERT(target != nullptr);
    // Copied before the old group is deleted: a copy that throws leaves the target whole, and a
    // target that shares this very group still has something to copy from. The new group goes into
    // the target's shared PiecePrivate, so each copy of the target sees it.
    std::unique_ptr<Groupe_Objet> copy(new Groupe_Objet(wrappedGroup(), true, CDbCopie(1)));
    delete target->d->Groupe;
    target->d->Groupe = copy.release();
    target->d->Drawing = d->Drawing;
}

boost::shared_ptr<PieceEditor> Piece::startEdition(boost::shared_ptr<Piece> piece)
{
    KIV_ASSERT(piece != nullptr);
    // The slot needs no explicit release: once the last handle to the previous editor is gone,
    // lock gives null and the next call gets through.
    if (boost::shared_ptr<PieceEditor> live = piece->d->Editeur.lock()) {
        logImportRefusal("Cannot edit piece, an editor is still active");
        return boost::shared_ptr<PieceEditor>();
    }
    boost::shared_ptr<PieceEditor> editor(new PieceEditor(piece));
    piece->d->Editeur = editor;
    return editor;
}

// The group stays owned by the piece. Cloning another piece into this one replaces it, so fetch
// the pointer again after such a call.
Groupe_Objet* Piece::wrappedGroup() const
{
    KIV_ASSERT(d->Groupe != nullptr);
    return d->Groupe;
}

CDbPieceInfo* Piece::info() const
{
    return wrappedGroup()->Piece_Info;
}

QString Piece::name() const
{
    return wrappedGroup()->Avoir_Nom();
}

QString Piece::fabric() const
{
    return info()->Get_Piece_Info_String(CDbPieceInfo::e_Info_Tissu);
}

bool Piece::isPiece() const
{
    return wrappedGroup()->Est_Piece;
}

bool Piece::hasTemplate() const
{
    return wrappedGroup()->Template != nullptr;
}

bool Piece::isLocked() const
{
    return wrappedGroup()->Lock == e_Lock_0;
}

bool Piece::isClone() const
{
    return wrappedGroup()->Est_Clone();
}

bool Piece::isMaster() const
{
    return wrappedGroup()->Est_Maitre();
}

bool Piece::isTemplate() const
{
    return wrappedGroup()->Est_Template();
}

QList<KivText> Piece::textInfos() const
{
    return QList<KivText>();
}

void Piece::changeDocument(Document&)
{
}

// Takes the contour, inner lists, links and texts from the group, then derives area, bounding box
// and label centre from the contour. The result is handed over on the last line only, so a throw
// leaves the caller's pointer as it was; on success the caller owns the polygon.
void Convertir_Piece_KIV_En_Polygone_Marker(Groupe_Objet* group, CDbPolygone** polygon)
{
    KIV_ASSERT(group != nullptr && polygon != nullptr);
    Gr_Refait_Les_Objets(group, false, nullptr);
    // The polygon takes each list as the conversion makes it, so a failed conversion
    // frees them with it.
    std::unique_ptr<CDbPolygone> made(new CDbPolygone());
    short err = 0;
    Get_Listes_Convrties_Piece_Grandeur(*group, nullptr, 1, true, &err, &made->Liste_Vect_Contour[0],
                                        &made->Liste_Vect_Internes, &made->Liens, &made->Textes);
    // The contour is tested besides the error code because the area and the box below are computed
    // from it.
    if (err != 0 || made->Liste_Vect_Contour[0] == nullptr)
        KIV_THROW(AssertionError(invalidOperationText()));
    CDbVecteursObjectTable* contour = made->Liste_Vect_Contour[0];
    made->Aire = Aire_Liste_Vect(contour);
    // An area of exactly 1.0 still asks for a label place; 0.99 does not.
    bool const label = made->Aire >= 1.0;
    Calcul_Rect_Englobant(&made->Rect_Englobant, &made->Centre, label, contour);
    if (!label) {
        // The label centre is otherwise placed inside the contour; a piece too small
        // for a label keeps it on the centre.
        made->Centre.Direction_Notch_X = static_cast<float>(made->Centre.x);
        made->Centre.Direction_Notch_Y = static_cast<float>(made->Centre.y);
    }
    if (made->Textes != nullptr) {
        CDbTexObjectVoidPtrIter texts(*made->Textes);
        CDbTextObject* text = nullptr;
        while (texts.Suivant(&text)) {
            if (text != nullptr)
                text->Centre.x = made->Centre.x;
        }
    }
    *polygon = made.release();
}

// Gives a chain of one placed group, which the caller owns. The chain is set to null first and
// written again only at the end, so it is null after an early return or a throw.
void Piece::Convertir_Groupes_KIV_En_Groupes_Marker(CDbGrPolysObject** chain)
{
    KIV_ASSERT(chain != nullptr);
    *chain = nullptr;
    // A working copy, freed on every path: the piece's own group keeps its direction
    // and its points.
    std::unique_ptr<Groupe_Objet> copy(new Groupe_Objet(wrappedGroup(), true, CDbCopie(1)));
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(copy.get());
    // Placing needs exactly one outline of at least three points; no outline, a second one, or an
    // outline of two points ends here with a null chain.
    if (outline == nullptr || Gabarit_Suivant_Du_Groupe(copy.get()) != nullptr
        || G_Nb_De_Vecteurs_Contour(outline) <= 2)
        return;
    Inverser_KIV_Piece(copy.get());
    // Superposed points are merged, with a tolerance of 0.1, for a garment piece only; a plain
    // group is converted with the points it has.
    if (copy->Est_Piece)
        Fusionner_Vecteurs_Superposes_Groupe(copy.get(), 0.1);
    CDbPolygone* made = nullptr;
    Convertir_Piece_KIV_En_Polygone_Marker(copy.get(), &made);
    // Taken over at once, so that the throw further down frees the polygon.
    std::unique_ptr<CDbPolygone> polygon(made);
    // An imported piece belongs to no style of the marker, so its polygon must not
    // claim a piece, size or bundle there.
    polygon->Index_Piece = 0;
    polygon->Index_Grandeur = 0;
    polygon->Bundle_Lettre = 0;
    polygon->No_Grandeur = 0;
    polygon->Index_Grandeur_Display = 0;
    polygon->No_Bundle = 0;
    polygon->Cote = true;
    polygon->No_Section = 1;
    // The links name the pattern lines of the working copy, which goes when this
    // returns. A polygon of no piece has no pattern line to name: its reader finds none
    // either, so the placed polygon is the one its file gives back. The editor gives
    // imported lines no line style of their own, so nothing is drawn otherwise.
    if (polygon->Liens != nullptr) {
        for (CDbLienObject& link : polygon->Liens->getLienObjectTable())
            link.Trait_Info.Lien_KIV = nullptr;
    }
    std::unique_ptr<CDbGrPolysObject> placed(new CDbGrPolysObject());
    placed->Aire = polygon->Aire;
    placed->Rect_Englobant = polygon->Rect_Englobant;
    // The group will hold this single polygon, so both rectangles start as the polygon's own.
    placed->Rect_Polys = polygon->Rect_Englobant;
    short err = 0;
    // The polygon is only lent here; it is released after the error test, so a refused one is
    // still freed by this function.
    placed->Inserer_Polygone_Dans_Groupe(polygon.get(), &err);
    if (err != 0)
        KIV_THROW(AssertionError(invalidOperationText()));
    polygon.release();
    CDbGrPolysObject* head = nullptr;
    Inserer_GrPolys_Dans_Un_Layer(placed.release(), &head);
    *chain = head;
}

void Mettre_Liste_GrPolys_Dans_Layer_Tissu(CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                           short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    // A reference, so the updates below go straight into the fabric's layer.
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    short count = 0;
    double length = 0.0;
    double width = 0.0;
    // A layer that already holds groups keeps its count, length and width as starting values; an
    // empty one starts from zero.
    if (record.Groupes_Places != nullptr) {
        CDbGrPolysObject* last = record.Groupes_Places;
        while (last->Suivant != nullptr)
            last = last->Suivant;
        last->Suivant = first;
        if (first != nullptr)
            first->Precedent = last;
        count = record.Nb_Pieces_A_Placer;
        length = record.Longueur_Occupee;
        width = fabric->Get_Largeur_Layer_Tissu(layer);
    } else {
        record.Groupes_Places = first;
        if (first != nullptr)
            first->Precedent = nullptr;
        // The area is summed directly in the record, unlike the three locals, so it has to be
        // cleared for an empty layer.
        record.Aire_Placee = 0.0;
    }
    for (CDbGrPolysObject* group = first; group != nullptr; group = group->Suivant) {
        // Only groups of work section 1 add to the placed area, while length, width and count take
        // in every group of the chain.
        if (group->getWorkSection() == 1)
            record.Aire_Placee += group->Aire;
        // Length follows the furthest right edge and width the highest top edge: a layer of 300 by
        // 150 that receives a group reaching 320 and 140 becomes 320 by 150.
        length = std::max(length, group->Rect_Englobant.Droite);
        width = std::max(width, group->Rect_Englobant.Haut);
        ++count;
    }
    record.Nb_Pieces_A_Placer = count;
    record.Longueur_Occupee = length;
    // An import fills an empty layer from scratch: the fabric width it had before says
    // nothing about these pieces, so the width follows their top edge.
    fabric->Set_Largeur_Layer_Tissu(layer, width);
}

} // namespace KivSystem
