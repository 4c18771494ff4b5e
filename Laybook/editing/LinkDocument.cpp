#include "Laybook/editing/LinkDocument.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QSettings>

#include <memory>
#include <vector>

namespace KivSystem {

CDbLinkDocumentObject::CDbLinkDocumentObject() : Undo_Stack(new QUndoStack())
{
    Undo_Stack->setUndoLimit(QSettings().value(QStringLiteral("undo_limit"), 100).toInt());
}

CDbLinkDocumentObject::~CDbLinkDocumentObject()
{
    for (CDbTissuStylesObjectTable* table : Tissus)
        delete table;
}

namespace {

// Inside the document the current indexes are plain fields: a fabric or style the
// document does not hold (current fabric 0 when the marker had none, a marker
// without styles) has no list rather than an assertion, so the link view's readers
// simply find nothing.
CDbTissuStylesObjectTable* Table_Styles_Link(CDbLinkDocumentObject const& document, short fabric, short style)
{
    if (fabric < 1 || fabric > document.Tissus.size())
        return nullptr;
    CDbTissuStylesObjectTable* const table = document.Tissus.at(fabric - 1);
    if (table == nullptr || style < 1 || style > table->Get_Nb_Styles())
        return nullptr;
    return table;
}

// One polygon of a link end: its position in the list, its point (1-based) on its
// current outline or among its internal points. An end that names no polygon or no
// point of it gives nothing: ends are plain numbers that nothing checked on the way.
CDbPolygone* Polygone_Du_Bout_Link(CDbPolygoneTable* list, short position, short point, bool onOutline,
                                   CDbMarkPointObject* out)
{
    if (list == nullptr || position < 1 || position > list->size())
        return nullptr;
    CDbPolygone* const polygon = list->at(position - 1);
    if (polygon == nullptr)
        return nullptr;
    CDbVecteursObjectTable const* const points
        = onOutline ? polygon->Get_Liste_Dernier_Contour() : polygon->Liste_Vect_Internes;
    if (points == nullptr || point < 1 || point > points->Get_Nb_Points())
        return nullptr;
    if (out != nullptr)
        *out = (*points)[static_cast<short>(point - 1)];
    return polygon;
}

// Every piece of the style, in chain order: its right-hand polygon, then for a paired
// piece a mirrored left-hand copy right after it.
void Remplir_Polys_Style_Link(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short style,
                              CDbPolygoneTable* list, short* err)
{
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != style)
            continue;
        t_Etape_Poly_Droit_Vue failed = t_Etape_Poly_Droit_Vue::Aucune;
        std::unique_ptr<CDbPolygone> right = Polygone_Droit_De_Vue(drawing, fabric, piece, true, err, &failed);
        if (*err != 0)
            return;
        std::unique_ptr<CDbPolygone> left;
        if (!piece->Get_KIV_Piece_Simple()) {
            left.reset(CDbPolygone::Copie_Liste_Poly(right.get(), true));
            left->Cote = false;
            left->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(fabric, err);
            if (*err != 0)
                return;
        }
        list->Ajouter_Polygone_Liste_Polygones(right.release());
        if (left != nullptr)
            list->Ajouter_Polygone_Liste_Polygones(left.release());
    }
}

// Columns as high as the fabric's widest layer less 10. Every rectangle is grown by 5,
// marked empty or not, and its sizes are taken as they come, negative ones too; a new
// column starts from the last width alone. The tool view lays out by rules of its own.
void Disposer_Polys_Link_En_Colonnes(CDbTissusObject* fabric, CDbPolygoneTable* list)
{
    double const usable = fabric->Get_Max_Largeur_Layer_Tissu() - 10.0;
    double x = 0.0;
    double y = 0.0;
    double column = 0.0;
    for (CDbPolygone* polygon : *list) {
        if (polygon == nullptr)
            continue;
        Rect_Reel const& r = polygon->Rect_Englobant;
        double const left = r.Gauche - 5.0;
        double const bottom = r.Bas - 5.0;
        double const height = (r.Haut + 5.0) - bottom;
        double width = (r.Droite + 5.0) - left;
        if (y + height > usable) {
            x += column;
            y = 0.0;
        } else if (column > width) {
            width = column;
        }
        polygon->Translate_Poly(t_Point2D(x - left + 5.0, y - bottom + 5.0));
        y += height;
        column = width;
    }
}

// One entry of a fabric's table: a copy of the fabric's links for the style, its
// polygons, the links pointed at the polygons, the layout.
void Construire_Style_Tissu_Link(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbTissuStylesObjectTable* table,
                                 short style, short* err)
{
    short const p = static_cast<short>(style - 1);
    CDbLiensPiecesTableObject* source = nullptr;
    if (fabric->Styles_Tissu != nullptr && p < fabric->Styles_Tissu->Get_Nb_Styles())
        source = fabric->Styles_Tissu->Get_L_Liens_Pieces(p);
    CDbLiensPiecesTableObject* const links
        = Nouvelle_Liste_De_N_Liens_Pieces(source != nullptr ? source->Get_Nb_Liens_Pieces() : short(0), err);
    if (*err != 0)
        return;
    table->Set_L_Liens_Pieces(p, links);
    if (source != nullptr)
        Copier_Les_Liens_Pieces(*source, links);

    CDbPolygoneTable* const list = table->Creer_Nouvelle_L_Polys_Style(p);
    Remplir_Polys_Style_Link(drawing, fabric, style, list, err);
    if (*err != 0)
        return;

    for (CDbLienDeuxPiecesObject& link : *links->Liens) {
        Retourner_Index_Poly_Liste_Polys(list, link.Piece_1, link.Cote_1, &link.Piece_1);
        Retourner_Index_Poly_Liste_Polys(list, link.Piece_2, link.Cote_2, &link.Piece_2);
    }
    Disposer_Polys_Link_En_Colonnes(fabric, list);
}

// The outline's contour points in ring order from its first point, walked once.
std::vector<t_Point_KIV*> Points_Contour_Gabarit_Link(Gabarit_Objet const* outline)
{
    std::vector<t_Point_KIV*> points;
    if (outline == nullptr)
        return points;
    short const n = G_Nb_De_Vecteurs_Contour(outline);
    t_Point_KIV* point = outline->Premier_Vecteur;
    for (short i = 0; i < n && point != nullptr; ++i) {
        points.push_back(point);
        point = G_Vecteur_Voisin_Contour(point, true);
    }
    return points;
}

} // namespace

void CDbLinkDocumentObject::Get_Liste_Liens_Pieces_Courante_Document_Link(CDbLiensPiecesTableObject** table)
{
    Get_Liste_Liens_Pieces_Style_Tissu_Link(this, Tissu_Courant, Style_Courant, table);
}

void CDbLinkDocumentObject::Get_Liste_Polys_Courante_Document_Link(CDbPolygoneTable** list)
{
    Get_Liste_Polys_Style_Tissu_Link(this, Tissu_Courant, Style_Courant, list);
}

// Built whole or not at all: everything made so far belongs to the document as soon as
// it is made, and the document goes with its contents on an error code or an exception.
std::unique_ptr<CDbPolygone> Polygone_Droit_De_Vue(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                  CDbPieceObject* piece, bool rectangleTelQuel, short* err,
                                                  t_Etape_Poly_Droit_Vue* failed)
{
    auto stop = [failed](t_Etape_Poly_Droit_Vue step) {
        *failed = step;
        return std::unique_ptr<CDbPolygone>();
    };
    *failed = t_Etape_Poly_Droit_Vue::Aucune;
    CDbPolygone* built = nullptr;
    Generer_Listes_Dans_Polys_De_Piece_Grandeur(drawing, piece, 1, nullptr, err, &built);
    // The polygon is made before its lists are filled: it is ours whatever the code.
    std::unique_ptr<CDbPolygone> polygon(built);
    if (*err != 0 || polygon == nullptr)
        return stop(t_Etape_Poly_Droit_Vue::Listes);
    polygon->Index_Grandeur_Display = 0;
    if (fabric == nullptr) {
        *err = kErreurIntrouvable;
        return stop(t_Etape_Poly_Droit_Vue::Index);
    }
    polygon->Index_Piece = fabric->Retourne_Index_Piece_Dans_Tissu(piece, err);
    if (*err != 0)
        return stop(t_Etape_Poly_Droit_Vue::Index);
    polygon->Cote = true;
    CDbPieceGrandeurObject* const size = piece->Get_Piece_Grandeur(1);
    polygon->No_Grandeur = size->No_Grandeur;
    Initialiser_Aire_Poly_Par_Piece_Grandeur(polygon.get(), size, false, err);
    if (*err != 0)
        return stop(t_Etape_Poly_Droit_Vue::Aire);
    if (rectangleTelQuel)
        Copier_Rect_Tel_Quel(polygon->Rect_Englobant, size->Rect_Englobant);
    else
        polygon->Rect_Englobant = size->Rect_Englobant;
    polygon->Centre.x = (polygon->Rect_Englobant.Gauche + polygon->Rect_Englobant.Droite) / 2.0;
    polygon->Centre.y = (polygon->Rect_Englobant.Bas + polygon->Rect_Englobant.Haut) / 2.0;
    Set_Poly_Dans_Section(polygon.get(), 1, err);
    if (*err != 0)
        return stop(t_Etape_Poly_Droit_Vue::Section);
    return polygon;
}

CDbLinkDocumentObject* Nouveau_Link_Document_Hdl(CDbMarkerDrawing* drawing, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (drawing == nullptr) {
        *err = kErreurPasDeDessin;
        return nullptr;
    }
    short const fabrics = drawing->Get_Nb_Tissus();
    if (fabrics <= 0) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    std::unique_ptr<CDbLinkDocumentObject> document(new CDbLinkDocumentObject());
    document->Tissus.resize(fabrics);
    document->Tissu_Courant = drawing->Get_Tissu_Courant();
    document->Style_Courant = 1;
    for (short f = 0; f < fabrics; ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        KIV_ASSERT(fabric != nullptr);
        CDbTissuStylesObjectTable* const table = Nouvelle_Liste_De_N_Styles_Tissu(drawing->Get_Styles(), err);
        if (*err != 0)
            return nullptr;
        document->Tissus[f] = table;
        for (short s = 1; s <= table->Get_Nb_Styles(); ++s) {
            Construire_Style_Tissu_Link(drawing, fabric, table, s, err);
            if (*err != 0)
                return nullptr;
        }
    }
    return document.release();
}

// Every table the vector holds is freed here, once, whatever count the caller gives:
// a count short of the vector would leave tables behind, a longer one would read past
// it. The count stays in the signature for the callers, which pass the marker's.
void Detruire_Link_Document_Hdl(short, CDbLinkDocumentObject** document)
{
    if (document == nullptr || *document == nullptr)
        return;
    CDbLinkDocumentObject* const doc = *document;
    for (CDbTissuStylesObjectTable*& table : doc->Tissus)
        Detruire_Liste_Styles_Tissu(&table);
    doc->Tissus.clear();
    delete doc;
    *document = nullptr;
}

void Get_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                             CDbLiensPiecesTableObject** table)
{
    KIV_ASSERT(document != nullptr && table != nullptr);
    CDbTissuStylesObjectTable* const styles = Table_Styles_Link(*document, fabric, style);
    *table = styles != nullptr ? styles->Get_L_Liens_Pieces(static_cast<short>(style - 1)) : nullptr;
}

// The table is handed over and the one it replaces is not freed: the caller moves
// tables in and out (null takes one out of the document).
void Set_Liste_Liens_Pieces_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                             CDbLiensPiecesTableObject* table)
{
    KIV_ASSERT(document != nullptr);
    CDbTissuStylesObjectTable* const styles = Table_Styles_Link(*document, fabric, style);
    KIV_ASSERT(styles != nullptr);
    styles->Set_L_Liens_Pieces(static_cast<short>(style - 1), table);
}

void Get_Liste_Polys_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric, short style,
                                      CDbPolygoneTable** list)
{
    KIV_ASSERT(document != nullptr && list != nullptr);
    CDbTissuStylesObjectTable* const styles = Table_Styles_Link(*document, fabric, style);
    *list = styles != nullptr ? styles->Get_L_Polys_Style(static_cast<short>(style - 1)) : nullptr;
}

bool Liens_Pieces_Existent_Dans_Style_Tissu_Link(CDbLinkDocumentObject* document, short fabric)
{
    if (document == nullptr || fabric < 1 || fabric > document->Tissus.size())
        return false;
    return Liens_Pieces_Existent_Dans_Style_Tissu(document->Tissus.at(fabric - 1));
}

void Retourner_Index_Poly_Liste_Polys(CDbPolygoneTable* list, short piece, bool side, short* position)
{
    KIV_ASSERT(position != nullptr);
    *position = 0;
    if (list == nullptr)
        return;
    for (short i = 0; i < list->size(); ++i) {
        CDbPolygone const* const polygon = list->at(i);
        if (polygon != nullptr && polygon->Index_Piece == piece && polygon->Cote == side) {
            *position = static_cast<short>(i + 1);
            return;
        }
    }
}

// A position that names no polygon of the list (0, past the end, an empty slot) gives
// piece 0, the absent end, and leaves the side as it was.
void Mettre_Index_Pieces_Dans_Index_Pieces(CDbLiensPiecesTableObject* links, CDbPolygoneTable* list)
{
    if (links == nullptr)
        return;
    auto const bout = [list](short& piece, bool& side) {
        CDbPolygone const* const polygon
            = list != nullptr && piece >= 1 && piece <= list->size() ? list->at(piece - 1) : nullptr;
        if (polygon == nullptr) {
            piece = 0;
            return;
        }
        piece = polygon->Index_Piece;
        side = polygon->Cote;
    };
    for (CDbLienDeuxPiecesObject& link : *links->Liens) {
        bout(link.Piece_1, link.Cote_1);
        bout(link.Piece_2, link.Cote_2);
    }
}

// A left-hand polygon runs its outline the other way round from the pattern, so its
// outline point i is the pattern's point count - i + 1; internal points keep their
// order on both sides. Sizes that are cut-down halves keep their own marks.
void Mettre_Points_Match_Link_Piece(CDbPieceObject* piece, CDbPolygone* polygon)
{
    KIV_ASSERT(piece != nullptr && polygon != nullptr);
    bool const side = polygon->Cote;
    short const authentic = CDbPieceObject::Valeur_Initiale_Grandeur_CD();
    Gabarit_Objet const* const outline = Premier_Gabarit_Du_Groupe(piece);

    std::vector<t_Point_KIV*> const pattern = Points_Contour_Gabarit_Link(outline);
    CDbVecteursObjectTable const* const contour = polygon->Get_Liste_Dernier_Contour();
    short const n = contour != nullptr ? contour->Get_Nb_Points() : short(0);
    for (short i = 1; i <= n; ++i) {
        bool const on = (*contour)[static_cast<short>(i - 1)].Etat_Match_Link_Vecteur_ON(side);
        short const j = side ? i : static_cast<short>(n - i + 1);
        if (j <= static_cast<int>(pattern.size()))
            pattern[static_cast<std::size_t>(j - 1)]->Set_Match_Link_Vecteur(on, side);
        for (CDbPieceGrandeurObject* size : piece->Get_Liste_De_Grandeurs_Piece()) {
            if (size == nullptr || size->Valeur_CD != authentic || size->Contour == nullptr
                || size->Contour->Get_Nb_Points() < j)
                continue;
            (*size->Contour)[static_cast<short>(j - 1)].Set_Match_Link_Vecteur(on, side);
        }
    }

    CDbVecteursObjectTable const* const internal = polygon->Liste_Vect_Internes;
    short const m = internal != nullptr ? internal->Get_Nb_Points() : short(0);
    t_Point_KIV* free = piece->Premier_Vecteur;
    for (short i = 1; i <= m; ++i) {
        bool const on = (*internal)[static_cast<short>(i - 1)].Etat_Match_Link_Vecteur_ON(side);
        if (free != nullptr) {
            free->Set_Match_Link_Vecteur(on, side);
            free = free->Vecteur_Suivant;
        }
        for (CDbPieceGrandeurObject* size : piece->Get_Liste_De_Grandeurs_Piece()) {
            if (size == nullptr || size->Valeur_CD != authentic || size->Internes == nullptr
                || size->Internes->Get_Nb_Points() < i)
                continue;
            (*size->Internes)[static_cast<short>(i - 1)].Set_Match_Link_Vecteur(on, side);
        }
    }
}

// The link view marks its selected polygons with the polygon's fold mark, which no
// polygon of the view uses otherwise.
bool Un_Poly_Selectionne_En_Link_View(CDbPolygoneTable* list, short* position, bool* unique)
{
    KIV_ASSERT(position != nullptr && unique != nullptr);
    *position = 0;
    *unique = false;
    if (list == nullptr)
        return false;
    short marked = 0;
    for (short i = 0; i < list->size(); ++i) {
        CDbPolygone const* const polygon = list->at(i);
        if (polygon == nullptr || !polygon->Sur_Pli)
            continue;
        if (marked++ == 0)
            *position = static_cast<short>(i + 1);
    }
    *unique = marked == 1;
    return *unique;
}

// The link is 1-based in this table; its piece ends are positions in the document's
// polygon list. An end that names no polygon or no point of it keeps the origin
// point and no polygon, as does a link number outside the table.
void CDbLiensPiecesTableObject::Get_Les_Vecteurs_Lien_Deux_Pieces(CDbPolygoneTable* list, short link,
                                                                  CDbMarkPointObject* pointA,
                                                                  CDbMarkPointObject* pointB,
                                                                  CDbPolygone** polygonA, CDbPolygone** polygonB)
{
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    if (pointA != nullptr)
        *pointA = origin;
    if (pointB != nullptr)
        *pointB = origin;
    if (polygonA != nullptr)
        *polygonA = nullptr;
    if (polygonB != nullptr)
        *polygonB = nullptr;
    if (link < 1 || link > Get_Nb_Liens_Pieces())
        return;
    CDbLienDeuxPiecesObject const& record = Liens->at(link - 1);
    CDbPolygone* const a = Polygone_Du_Bout_Link(list, record.Piece_1, record.Point_1, record.Sur_Contour_1, pointA);
    CDbPolygone* const b = Polygone_Du_Bout_Link(list, record.Piece_2, record.Point_2, record.Sur_Contour_2, pointB);
    if (polygonA != nullptr)
        *polygonA = a;
    if (polygonB != nullptr)
        *polygonB = b;
}

} // namespace KivSystem
