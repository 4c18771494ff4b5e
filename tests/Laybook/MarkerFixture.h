#pragma once

// A marker drawing built in a few lines: document layers, fabrics, styles with their
// breakdowns and grading nest, rectangular pieces graded in that nest, polygons placed
// on fabric layers, cut-view groups and guide lines. The builders assert nothing;
// everything they make belongs to the drawing and dies with it, so a test that ends
// cleanly under the leak checker has checked the destruction too.

#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace LaybookTest {

// One size of a style's breakdown: its number in the nest, its name and the garments
// ordered in each document layer (missing layers order none).
struct SizeRow
{
    short number = 0;
    QString name;
    std::vector<short> perLayer;
};

struct PieceOptions
{
    bool single = true;
    short perGarment = 1;
    // Size i is width + step * (i - base) wide.
    double step = 0.0;
};

// One entry of a size's stored contour or internal list.
struct OldEntry
{
    double x = 0.0;
    double y = 0.0;
    short type = 1;
};

struct Placement
{
    double x = 0.0;
    double y = 0.0;
    // The right hand.
    bool hand = true;
    bool paired = false;
    // -1 the whole piece, 1 the first part of a split, 0 the second.
    short splitPart = -1;
    bool selected = false;
    // 1 the marker area, 2 the stand-by area.
    short section = 1;
    // The bundle's letter (65 for A) and the occurrence within the bundle.
    short bundle = 0;
    short bundleTable = 0;
    short cutRank = 0;
};

// A whole piece lying at (x, y), selected or not, in a work section.
inline Placement placedAt(double x, double y, bool selected = false, short section = 1)
{
    Placement p;
    p.x = x;
    p.y = y;
    p.selected = selected;
    p.section = section;
    return p;
}

// One polygon of a group of several: the piece, its size index and how it lies (the
// placement's selected flag is the group's and is read from the first polygon only).
struct Chosen
{
    KivSystem::CDbPieceObject* piece = nullptr;
    short sizeIndex = 1;
    Placement at;
};

class MarkerFixture
{
public:
    // Layers "Layer #n", stored ranks 1, 2, ... in order over the active layers and 0
    // for the others; fabrics with one fabric layer per document layer; current fabric
    // 1; an empty style table.
    explicit MarkerFixture(std::initializer_list<bool> activeLayers = {true}, short fabrics = 1)
        : MarkerFixture(std::vector<bool>(activeLayers), fabrics)
    {
    }
    // As many layers as a test computes.
    explicit MarkerFixture(std::vector<bool> const& activeLayers, short fabrics = 1)
    {
        KivSystem::CDbMarkerShareGlobales::instance();
        mDrawing.reset(new KivSystem::CDbMarkerDrawing(), [owned = mOwned](KivSystem::CDbMarkerDrawing* drawing) {
            if (*owned)
                delete drawing;
        });
        short rank = 0;
        short number = 0;
        for (bool active : activeLayers) {
            auto* layer = new KivSystem::CDbLayerObject(QStringLiteral("Layer #%1").arg(++number));
            layer->Rang_Stocke = active ? ++rank : short(0);
            mDrawing->Layers.append(layer);
        }
        for (short i = 0; i < fabrics; ++i) {
            short err = 0;
            KivSystem::CDbTissusObject* fabric = KivSystem::Nouveau_Tissus(number, false, &err);
            if (fabric == nullptr)
                throw std::runtime_error("fixture: no fabric");
            mDrawing->Tissus.append(fabric);
        }
        mDrawing->Set_Tissu_Courant(1);
        mDrawing->Styles = new KivSystem::CDbStyleObjectTable();
    }
    MarkerFixture(MarkerFixture const&) = delete;
    MarkerFixture& operator=(MarkerFixture const&) = delete;
    ~MarkerFixture()
    {
        mDrawing.reset();
        mHandedOver.reset();
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    }

    KivSystem::CDbMarkerDrawing& drawing() const { return *mDrawing; }

    // A new document that takes the drawing over (create(false), resetDrawing). The
    // accessors keep working: the drawing lives while the document or the fixture does.
    boost::shared_ptr<KivSystem::Document> handOver()
    {
        boost::shared_ptr<KivSystem::Document> document = KivSystem::Document::create(false);
        *mOwned = false;
        document->resetDrawing(mDrawing.get());
        mHandedOver = document->drawing();
        return document;
    }
    short layerCount() const { return mDrawing->Get_Nb_Layers(); }
    // 1-based.
    KivSystem::CDbTissusObject* fabric(short n) const { return mDrawing->Tissus.at(n - 1); }
    KivSystem::CDbLayerTissuObject* layer(short fabricNumber, short n) const
    {
        return fabric(fabricNumber)->Layers->at(n - 1);
    }

    // One breakdown list per fabric given, carrying that fabric's number; the nest is the
    // one generated from the first fabric's list. The style number.
    short addStyle(QString const& name, std::vector<SizeRow> const& sizes, std::vector<short> const& fabrics = {1})
    {
        std::unique_ptr<KivSystem::CDbStyleObject> style(new KivSystem::CDbStyleObject(
            static_cast<short>(fabrics.size()), static_cast<short>(sizes.size()), layerCount(), nullptr));
        style->Set_Nom_Fichier_Original_Link_Info(name);
        for (short p = 0; p < short(fabrics.size()); ++p) {
            style->Set_Index_Tissu_L_BreakDowns(p, fabrics[p]);
            for (short i = 0; i < short(sizes.size()); ++i) {
                style->Set_Numero_Grandeur_L_BreakDowns(p, i, sizes[i].number);
                style->Set_Appellation_Grandeur_L_BreakDowns(p, i, sizes[i].name);
                for (short l = 0; l < short(sizes[i].perLayer.size()) && l < layerCount(); ++l)
                    style->Set_Qte_BreakDown_Grandeur_Layer(p, i, l, sizes[i].perLayer[l]);
            }
        }
        short err = 0;
        style->Set_Grading_Style(KivSystem::Generer_Nid_Gradation_KIV(style.get(), fabrics.front(), &err));
        if (err != 0)
            throw std::runtime_error("fixture: no nest");
        mDrawing->Styles->Ajoute_Un_Style(style.release());
        return static_cast<short>(mDrawing->Styles->size());
    }

    // A rectangle from (0, 0) graded in the style's nest, one size record per size of
    // the nest with its number, contour, rectangle, area and empty lists, quantities 0;
    // inserted in the fabric's chain by area.
    KivSystem::CDbPieceObject* addPiece(short fabricNumber, short style, double width, double height,
                                        PieceOptions options = {})
    {
        return insertByArea(fabricNumber, newPiece(style, width, height, options));
    }

    // The piece gets a cut-down: two rectangle parts from (0, 0) graded like it, and the
    // record that lays the second against the first (the fixture's default: centres
    // aligned). The piece owns both.
    void cutDown(KivSystem::CDbPieceObject* piece, double width1, double height1, double width2, double height2,
                 KivSystem::CDbCutDownObject const& record = {})
    {
        short const style = piece->Get_No_Style_Piece();
        PieceOptions options;
        options.single = piece->Get_KIV_Piece_Simple();
        piece->Set_Piece_CutDown_Un(newPiece(style, width1, height1, options).release());
        piece->Set_Piece_CutDown_Deux(newPiece(style, width2, height2, options).release());
        delete piece->Get_Cut_Down_Piece();
        piece->Set_Cut_Down_Piece(new KivSystem::CDbCutDownObject(record));
    }

    // A piece of the outline given, the same in every size (corners counter-clockwise,
    // not closed by a repeat); inserted like addPiece's.
    KivSystem::CDbPieceObject* addOutlinePiece(short fabricNumber, short style, std::vector<t_Point2D> const& corners,
                                               PieceOptions options = {})
    {
        return insertByArea(fabricNumber, newPiece(style, options, [&corners](Gabarit_Objet& outline) {
                                polygonOutline(outline, corners);
                            }));
    }

    // The rectangle piece addPiece inserts, not inserted.
    std::unique_ptr<KivSystem::CDbPieceObject> newPiece(short style, double width, double height,
                                                        PieceOptions options = {})
    {
        return newPiece(style, options, [&](Gabarit_Objet& outline) {
            rectangleOutline(outline, width, height, options.step);
        });
    }

    // A piece whose outline the shape function draws, graded in the style's nest.
    template <typename Shape>
    std::unique_ptr<KivSystem::CDbPieceObject> newPiece(short style, PieceOptions options, Shape const& shape)
    {
        t_Gradation const* nest = mDrawing->Avoir_Style(static_cast<short>(style - 1))->Gradation;
        short const sizes = nest != nullptr ? nest->Nid_Nb_Grandeurs() : short(1);
        short err = 0;
        std::unique_ptr<KivSystem::CDbPieceObject> piece(
            KivSystem::Nouvelle_Piece_Pour_Lecture(layerCount(), sizes, true, &err));
        if (piece == nullptr)
            throw std::runtime_error("fixture: no piece");
        piece->Set_No_Style_Piece(style);
        piece->Set_KIV_Piece_Simple(options.single);
        piece->Set_KIV_Piece_Quantite(options.perGarment);
        shape(*piece->Premier_Gabarit);
        for (short i = 1; i <= sizes; ++i) {
            KivSystem::CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(i);
            record->No_Grandeur = nest != nullptr ? nest->Get_Numero_Grandeur(short(i - 1)) : short(1);
            record->Contour = KivSystem::Contour_Piece_Grandeur_Du_Gabarit(piece->Premier_Gabarit, nest, i, &err);
            if (err != 0 || record->Contour == nullptr)
                throw std::runtime_error("fixture: no contour");
            KivSystem::CDbMarkPointObject centre;
            KivSystem::Calcul_Rect_Englobant(&record->Rect_Englobant, &centre, false, record->Contour);
            record->Aire = KivSystem::Aire_Liste_Vect(record->Contour);
            record->Internes = KivSystem::Nouvelle_Liste_De_N_Vecteurs(0);
            record->Liens = KivSystem::Nouvelle_Liste_De_N_Liens(0);
            record->Textes = KivSystem::Nouvelle_Liste_De_N_Textes(0);
        }
        return piece;
    }

    // Frees the lists a size record stores, so that they are computed from the pattern.
    static void emptySize(KivSystem::CDbPieceObject* piece, short sizeIndex)
    {
        KivSystem::CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(sizeIndex);
        KivSystem::Detruire_Liste_De_Vecteurs(&record->Contour);
        KivSystem::Detruire_Liste_De_Vecteurs(&record->Internes);
        delete record->Liens;
        record->Liens = nullptr;
        KivSystem::CDbTextObject::Detruire_Liste_De_Textes(&record->Textes);
    }

    // The piece's 1-based index in the fabric's chain, as placed polygons name it.
    short pieceIndex(short fabricNumber, KivSystem::CDbPieceObject* piece) const
    {
        return pieceIndex(fabric(fabricNumber), piece);
    }

    // A polygon of the size record's contour moved by the placement's position, with the
    // piece's index in the fabric's chain, the size index and number; in a new group
    // hung at the end of the layer's chain.
    KivSystem::CDbGrPolysObject* place(short fabricNumber, short layerNumber, KivSystem::CDbPieceObject* piece,
                                       short sizeIndex, Placement const& at = {})
    {
        return placeGroup(fabricNumber, layerNumber, {Chosen{piece, sizeIndex, at}});
    }

    // A group of the chosen polygons in the order given, its area their sum; hung at the
    // end of the layer's placed chain. With cutView, a group naming the same polygons
    // is also hung at the end of the layer's cut-view chain, and that one is answered.
    KivSystem::CDbGrPolysObject* placeGroup(short fabricNumber, short layerNumber, std::initializer_list<Chosen> chosen,
                                            bool cutView = false)
    {
        if (chosen.size() == 0)
            throw std::runtime_error("fixture: a group needs a polygon");
        std::unique_ptr<KivSystem::CDbGrPolysObject> group(new KivSystem::CDbGrPolysObject());
        std::vector<Chosen> const order(chosen);
        short err = 0;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            std::unique_ptr<KivSystem::CDbPolygone> polygon = polygonOf(fabricNumber, *it);
            group->Inserer_Polygone_Dans_Groupe(polygon.get(), &err);
            if (err != 0)
                throw std::runtime_error("fixture: polygon not grouped");
            group->Aire += polygon.release()->Aire;
        }
        group->Set_Selection(order.front().at.selected);
        group->Calcul_Rect_Englobant_Groupe();
        KivSystem::CDbLayerTissuObject* target = layer(fabricNumber, layerNumber);
        append(target->Groupes_Places, group.get());
        KivSystem::CDbGrPolysObject* placed = group.release();
        if (!cutView)
            return placed;
        auto* view = new KivSystem::CDbGrPolysObject();
        view->Premier_Poly = placed->Premier_Poly;
        view->Set_Selection(placed->Get_Selection());
        append(target->Groupes_Cut_View, view);
        return view;
    }

    // A cut-down display entry: the pair of size numbers, the style and the quantity.
    static KivSystem::CDbGrandeurCutDownDisplayObject cutDownEntry(short first, short second, short style,
                                                                   short quantity = 1)
    {
        KivSystem::CDbGrandeurCutDownDisplayObject entry;
        entry.Premiere_Grandeur = first;
        entry.Seconde_Grandeur = second;
        entry.No_Style = style;
        entry.Quantite = quantity;
        return entry;
    }

    // A cut-down pair appended to the layer's list, made when the layer has none.
    void cutDownPair(short fabricNumber, short layerNumber, short first, short second, short style, short quantity)
    {
        KivSystem::CDbLayerTissuObject* target = layer(fabricNumber, layerNumber);
        if (target->Display_Cut_Down == nullptr)
            target->Display_Cut_Down = new KivSystem::CDbDisplayGrandCutDownLayerObjectTable();
        target->Display_Cut_Down->append(cutDownEntry(first, second, style, quantity));
    }

    // A cut-down size of the piece: the record of size number first with cut-down value
    // second, made as the model makes it when the piece has none. Its 1-based index.
    short cutDownSize(KivSystem::CDbPieceObject* piece, short first, short second) const
    {
        short err = 0;
        piece->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(
            layerCount(), cutDownEntry(first, second, piece->Get_No_Style_Piece()), &err);
        short const index = err == 0 ? piece->Trouve_Piece_Index_Grandeur(first, second, &err) : short(0);
        if (err != 0)
            throw std::runtime_error("fixture: no cut-down size");
        return index;
    }

    // A match link between (piece, side, point, on outline) ends, kind and offset defaulted.
    static KivSystem::CDbLienDeuxPiecesObject link(short pieceA, short pointA, short pieceB, short pointB,
                                                   bool outline = true, bool sideA = true, bool sideB = true)
    {
        KivSystem::CDbLienDeuxPiecesObject made;
        made.Piece_1 = pieceA;
        made.Cote_1 = sideA;
        made.Point_1 = pointA;
        made.Sur_Contour_1 = outline;
        made.Piece_2 = pieceB;
        made.Cote_2 = sideB;
        made.Point_2 = pointB;
        made.Sur_Contour_2 = outline;
        return made;
    }

    // The style's entry of the fabric's style table gets a link table holding the links
    // given (an earlier one is freed). The fabric's style table is made, one entry per
    // style of the drawing, when it has none. The table.
    KivSystem::CDbLiensPiecesTableObject* links(short fabricNumber, short style,
                                                std::initializer_list<KivSystem::CDbLienDeuxPiecesObject> entries)
    {
        KivSystem::CDbTissusObject* f = fabric(fabricNumber);
        if (f->Styles_Tissu == nullptr) {
            short const count = std::max<short>(style, static_cast<short>(mDrawing->Styles->size()));
            f->Styles_Tissu = new KivSystem::CDbTissuStylesObjectTable(count);
        }
        if (style < 1 || style > f->Styles_Tissu->Get_Nb_Styles())
            throw std::runtime_error("fixture: no such style entry");
        std::unique_ptr<KivSystem::CDbLiensPiecesTableObject> table(new KivSystem::CDbLiensPiecesTableObject(0));
        for (KivSystem::CDbLienDeuxPiecesObject const& entry : entries)
            table->Liens->append(entry);
        delete f->Styles_Tissu->Get_L_Liens_Pieces(static_cast<short>(style - 1));
        f->Styles_Tissu->Set_L_Liens_Pieces(static_cast<short>(style - 1), table.get());
        return table.release();
    }

    // The polygon a placement makes: the size record's contour moved by the position.
    std::unique_ptr<KivSystem::CDbPolygone> polygonOf(short fabricNumber, Chosen const& chosen) const
    {
        KivSystem::CDbPieceObject* piece = chosen.piece;
        short const sizeIndex = chosen.sizeIndex;
        Placement const& at = chosen.at;
        KivSystem::CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(sizeIndex);
        std::unique_ptr<KivSystem::CDbPolygone> polygon(new KivSystem::CDbPolygone(0, 0, 0, 0));
        KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
        KivSystem::Dupliquer_Liste_Vect(record->Contour, &polygon->Liste_Vect_Contour[0]);
        KivSystem::CDbVecteursObjectTable& contour = *polygon->Liste_Vect_Contour[0];
        for (short i = 0; i < contour.Get_Nb_Points(); ++i) {
            contour[i].x += at.x;
            contour[i].y += at.y;
        }
        polygon->Index_Piece = pieceIndex(fabric(fabricNumber), piece);
        polygon->Index_Grandeur = sizeIndex;
        polygon->No_Grandeur = record->No_Grandeur;
        polygon->Cote = at.hand;
        polygon->Paire = at.paired;
        polygon->Partie_Coupee = at.splitPart;
        // A paired polygon stands for both hands.
        polygon->Aire = KivSystem::Aire_Liste_Vect(polygon->Liste_Vect_Contour[0]) * (at.paired ? 2.0 : 1.0);
        polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        polygon->Bundle_Lettre = at.bundle;
        polygon->No_Bundle = at.bundleTable;
        polygon->Cut_Info.Rang_Cut = at.cutRank;
        short err = 0;
        KivSystem::Set_Poly_Dans_Section(polygon.get(), at.section, &err);
        return polygon;
    }

    // A group of polygons built by hand, taken over in the order given, in the work
    // section, hung at the end of the layer's chain.
    KivSystem::CDbGrPolysObject* group(short fabricNumber, short layerNumber,
                                       std::initializer_list<KivSystem::CDbPolygone*> polygons, short section = 1)
    {
        std::unique_ptr<KivSystem::CDbGrPolysObject> g(new KivSystem::CDbGrPolysObject());
        std::vector<KivSystem::CDbPolygone*> const order(polygons);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            short err = 0;
            KivSystem::Set_Poly_Dans_Section(*it, section, &err);
            g->Inserer_Polygone_Dans_Groupe(*it, &err);
            if (err != 0)
                throw std::runtime_error("fixture: polygon not grouped");
        }
        g->Calcul_Rect_Englobant_Groupe();
        append(layer(fabricNumber, layerNumber)->Groupes_Places, g.get());
        return g.release();
    }

    // One new group per placed group of the layer, naming its polygons without owning
    // them, in the layer's cut-view chain. The first new group.
    KivSystem::CDbGrPolysObject* cutView(short fabricNumber, short layerNumber)
    {
        KivSystem::CDbLayerTissuObject* target = layer(fabricNumber, layerNumber);
        KivSystem::CDbGrPolysObject* first = nullptr;
        for (KivSystem::CDbGrPolysObject* placed = target->Groupes_Places; placed != nullptr;
             placed = placed->Suivant) {
            auto* view = new KivSystem::CDbGrPolysObject();
            view->Premier_Poly = placed->Premier_Poly;
            view->Set_Selection(placed->Get_Selection());
            append(target->Groupes_Cut_View, view);
            if (first == nullptr)
                first = view;
        }
        return first;
    }

    KivSystem::CDbLineObject* guideLine(short fabricNumber, short layerNumber, bool horizontal, double position,
                                        bool selected = false)
    {
        KivSystem::CDbLayerTissuObject* target = layer(fabricNumber, layerNumber);
        auto* line = new KivSystem::CDbLineObject(horizontal, position);
        line->Set_Selection(selected);
        (horizontal ? target->Lignes_Horizontales : target->Lignes_Verticales)->Inserer(line);
        return line;
    }

    // A piece as files of old versions store it: an outline with no points and one size
    // record per shift, holding the contour entries moved by that shift and closed by a
    // repeat of the first, the internal entries moved the same way, and empty link and
    // text lists. The caller owns the piece.
    static std::unique_ptr<KivSystem::CDbPieceObject> oldPiece(std::vector<OldEntry> const& contour,
                                                               std::vector<t_Point2D> const& shifts,
                                                               std::vector<OldEntry> const& internal = {})
    {
        short err = 0;
        std::unique_ptr<KivSystem::CDbPieceObject> piece(
            KivSystem::Nouvelle_Piece_Pour_Lecture(1, static_cast<short>(shifts.size()), true, &err));
        if (piece == nullptr)
            throw std::runtime_error("fixture: no piece");
        auto list = [](std::vector<OldEntry> const& entries, t_Point2D const& shift) {
            KivSystem::CDbVecteursObjectTable* made
                = KivSystem::Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(entries.size()));
            for (std::size_t i = 0; i < entries.size(); ++i) {
                KivSystem::CDbMarkPointObject& point = (*made)[static_cast<short>(i)];
                point.x = entries[i].x + shift.x;
                point.y = entries[i].y + shift.y;
                point.Type_Vecteur = entries[i].type;
            }
            return made;
        };
        std::vector<OldEntry> closed(contour);
        if (!closed.empty())
            closed.push_back(closed.front());
        for (std::size_t j = 0; j < shifts.size(); ++j) {
            KivSystem::CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(static_cast<short>(j + 1));
            record->No_Grandeur = static_cast<short>(j + 1);
            record->Contour = list(closed, shifts[j]);
            record->Internes = list(internal, shifts[j]);
            record->Liens = KivSystem::Nouvelle_Liste_De_N_Liens(0);
            record->Textes = KivSystem::Nouvelle_Liste_De_N_Textes(0);
        }
        return piece;
    }

    // Orientation per garment: the fabric becomes one-way with a new table built from
    // the style table (active styles, every garment ordered not turned). The table.
    KivSystem::CDbSensStylesDuTissuObject* orientations(short fabricNumber)
    {
        KivSystem::CDbTissusObject* target = fabric(fabricNumber);
        delete target->Sens_Styles;
        target->Sens_Styles = nullptr;
        target->Sens_Styles = KivSystem::CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
            layerCount(), mDrawing->Get_Styles(), fabricNumber, target, KivSystem::e_Version_Courante);
        target->Sens_Unique = true;
        return target->Sens_Styles;
    }

    // Job documents: each fabric layer's occupied length and width, in document-layer
    // order, and the processing ranks set from the stored ones as a plot sets them.
    void layOut(short fabricNumber, std::initializer_list<std::pair<double, double>> lengthAndWidth)
    {
        short n = 0;
        for (auto const& size : lengthAndWidth) {
            KivSystem::CDbLayerTissuObject* target = layer(fabricNumber, ++n);
            target->Longueur_Occupee = size.first;
            target->Largeur = size.second;
        }
        mDrawing->getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    }

    // A stripe of the fabric's swatch, at its position inside one repeat.
    void stripe(short fabricNumber, bool horizontal, double position)
    {
        KivSystem::CDbTissusObject* target = fabric(fabricNumber);
        KivSystem::CDbLineTableObject*& table
            = horizontal ? target->Lignes_Swatch_Horizontales : target->Lignes_Swatch_Verticales;
        if (table == nullptr)
            table = new KivSystem::CDbLineTableObject();
        table->Inserer(new KivSystem::CDbLineObject(horizontal, position));
    }

private:
    KivSystem::CDbPieceObject* insertByArea(short fabricNumber, std::unique_ptr<KivSystem::CDbPieceObject> piece)
    {
        short err = 0;
        short position = 0;
        KivSystem::Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric(fabricNumber), piece.get(), &position, &err);
        if (err != 0)
            throw std::runtime_error("fixture: piece not inserted");
        return piece.release();
    }

    // Corners (0, 0), (w, 0), (w, h), (0, h); the two right corners move by step per size
    // away from the base (break 4 above it, break 2 below).
    static void rectangleOutline(Gabarit_Objet& outline, double width, double height, double step)
    {
        polygonOutline(outline, {{0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}});
        t_Point_KIV* const rightCorners[2] = {outline.Premier_Vecteur->Vecteur_Suivant,
                                              outline.Premier_Vecteur->Vecteur_Suivant->Vecteur_Suivant};
        for (t_Point_KIV* corner : rightCorners) {
            corner->Gradation.Evolutions[1] = t_Point2D(-step, 0.0);
            corner->Gradation.Evolutions[3] = t_Point2D(step, 0.0);
        }
    }

    // A ring of corner points, none graded.
    static void polygonOutline(Gabarit_Objet& outline, std::vector<t_Point2D> const& corners)
    {
        std::size_t const n = corners.size();
        if (n < 3)
            throw std::runtime_error("fixture: an outline needs three corners");
        std::vector<t_Point_KIV*> ring(n);
        for (std::size_t i = 0; i < n; ++i) {
            ring[i] = Nouveau_Vecteur_Objet();
            *ring[i] = corners[i];
            ring[i]->Type_Vecteur = 1;
        }
        for (std::size_t i = 0; i < n; ++i) {
            ring[i]->Vecteur_Suivant = ring[(i + 1) % n];
            ring[i]->Vecteur_Precedent = ring[(i + n - 1) % n];
        }
        outline.Premier_Vecteur = ring[0];
    }

    static short pieceIndex(KivSystem::CDbTissusObject* fabric, KivSystem::CDbPieceObject* piece)
    {
        short index = 1;
        for (KivSystem::CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr;
             p = p->Get_Piece_Suivante(), ++index) {
            if (p == piece)
                return index;
        }
        throw std::runtime_error("fixture: piece not in the fabric");
    }

    // At the end of the chain, linked both ways.
    static void append(KivSystem::CDbGrPolysObject*& head, KivSystem::CDbGrPolysObject* group)
    {
        KivSystem::CDbGrPolysObject* last = head;
        while (last != nullptr && last->Suivant != nullptr)
            last = last->Suivant;
        group->Precedent = last;
        group->Suivant = nullptr;
        (last != nullptr ? last->Suivant : head) = group;
    }

    std::shared_ptr<bool> mOwned = std::make_shared<bool>(true);
    std::shared_ptr<KivSystem::CDbMarkerDrawing> mDrawing;
    boost::shared_ptr<KivSystem::CDbMarkerDrawing> mHandedOver;
};

// Garment orientations of a one-way fabric: the values of one size (0-based position in
// its style's breakdown) of a style in a layer. The fabric becomes one-way and its
// orientation table, and every level of it the values need, is made when missing.
inline void orientations(MarkerFixture& m, short fabricNumber, short style, short sizePosition, short layerNumber,
                         std::vector<short> const& values)
{
    KivSystem::CDbTissusObject* f = m.fabric(fabricNumber);
    f->Sens_Unique = true;
    if (f->Sens_Styles == nullptr)
        f->Sens_Styles = new KivSystem::CDbSensStylesDuTissuObject(0);
    auto grow = [](auto& cells, int count) {
        while (cells.size() < count)
            cells.append(nullptr);
    };
    grow(f->Sens_Styles->Styles, style);
    auto*& styleRecord = f->Sens_Styles->Styles[style - 1];
    if (styleRecord == nullptr) {
        styleRecord = new KivSystem::CDbSensStyleObject(0);
        styleRecord->Actif = 1;
    }
    grow(styleRecord->Grandeurs, sizePosition + 1);
    auto*& sizeRecord = styleRecord->Grandeurs[sizePosition];
    if (sizeRecord == nullptr)
        sizeRecord = new KivSystem::CDbSensGrandeurObject(0);
    grow(sizeRecord->Layers, layerNumber);
    delete sizeRecord->Layers[layerNumber - 1];
    sizeRecord->Layers[layerNumber - 1] = new KivSystem::CDbSensVetementObject(0);
    sizeRecord->Layers[layerNumber - 1]->Valeurs = QVector<short>(values.begin(), values.end());
}

// Split parts and cut-downs: a second part laid over a placed polygon, made as a
// placement of the piece's size would be; the polygon owns it.
inline KivSystem::CDbPolygone* attachSecondPart(MarkerFixture& m, short fabricNumber, KivSystem::CDbPolygone* owner,
                                                KivSystem::CDbPieceObject* piece, short sizeIndex,
                                                Placement const& at = {})
{
    std::unique_ptr<KivSystem::CDbPolygone> second = m.polygonOf(fabricNumber, Chosen{piece, sizeIndex, at});
    delete owner->Poly_Cut_Down;
    owner->Poly_Cut_Down = second.release();
    return owner->Poly_Cut_Down;
}

// Folding: the fabric folds along its edges by the mode (0 none, 1 the edge at y = 0, 2
// the edge at y = width, 3 both), every layer has the width, and a fold keeps the
// internal lists or empties them.
inline void foldedFabric(MarkerFixture& m, short fabricNumber, signed char mode, double width = 100.0,
                         bool keepInternal = true)
{
    KivSystem::CDbTissusObject* f = m.fabric(fabricNumber);
    f->Mode_Pli = mode;
    f->Garder_Internes = keepInternal;
    for (short n = 1; n <= m.layerCount(); ++n)
        f->Set_Largeur_Layer_Tissu(n, width);
}

// The extent of a point list's points (a polygon's bounding rectangle carries a margin
// of its own); empty for no list.
struct Extent
{
    double left = 1e300;
    double bottom = 1e300;
    double right = -1e300;
    double top = -1e300;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

inline Extent extentOf(KivSystem::CDbVecteursObjectTable const* list)
{
    Extent e;
    for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i) {
        KivSystem::CDbMarkPointObject const& p = (*list)[i];
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
    }
    return e;
}

// The extent of a piece's pattern outline (its first outline's ring of points).
inline Extent patternExtent(KivSystem::CDbPieceObject const* piece)
{
    Extent e;
    t_Point_KIV* const first = piece->Premier_Gabarit->Premier_Vecteur;
    for (t_Point_KIV* p = first; p != nullptr; p = p->Vecteur_Suivant == first ? nullptr : p->Vecteur_Suivant) {
        e.left = std::min(e.left, p->x);
        e.right = std::max(e.right, p->x);
        e.bottom = std::min(e.bottom, p->y);
        e.top = std::max(e.top, p->y);
    }
    return e;
}

// Level 0 of a placed polygon becomes the closed ring of the corners given (the first
// corner repeated at the end), its rectangle and centre recomputed.
inline void reshape(KivSystem::CDbPolygone* polygon, std::vector<t_Point2D> const& corners)
{
    KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Contour[0]);
    auto* ring = KivSystem::Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(corners.size() + 1));
    for (std::size_t i = 0; i <= corners.size(); ++i) {
        KivSystem::CDbMarkPointObject& point = (*ring)[static_cast<short>(i)];
        point.x = corners[i % corners.size()].x;
        point.y = corners[i % corners.size()].y;
        point.Type_Vecteur = 1;
    }
    polygon->Liste_Vect_Contour[0] = ring;
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
}

// A striped or checked fabric: the swatch on, both repeats and offsets, both margins,
// and the stripe positions within one repeat (earlier ones are destroyed).
struct Stripes
{
    double repeatX = 10.0;
    double repeatY = 10.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double farMargin = 0.0;
    double nearMargin = 0.0;
    std::vector<double> vertical;
    std::vector<double> horizontal;
};

inline void stripes(MarkerFixture& m, short fabricNumber, Stripes const& swatch)
{
    KivSystem::CDbTissusObject* f = m.fabric(fabricNumber);
    f->Swatch_On = true;
    f->Repeat_X = swatch.repeatX;
    f->Repeat_Y = swatch.repeatY;
    f->Swatch_Offset_X = swatch.offsetX;
    f->Swatch_Offset_Y = swatch.offsetY;
    f->Marge_Loin = swatch.farMargin;
    f->Marge_Pres = swatch.nearMargin;
    f->Lignes_Swatch_Verticales->Vider();
    f->Lignes_Swatch_Horizontales->Vider();
    for (double x : swatch.vertical)
        f->Lignes_Swatch_Verticales->Inserer(new KivSystem::CDbLineObject(false, x));
    for (double y : swatch.horizontal)
        f->Lignes_Swatch_Horizontales->Inserer(new KivSystem::CDbLineObject(true, y));
}

// A text of one line at (x, y) in the work section, appended to a text list (a
// piece's, a group's or a layer's), the list made when there is none; the list's
// owner frees it.
inline KivSystem::CDbTextObject* textOn(KivSystem::t_Liste_VoidPtr*& list, QString const& line, double x = 0.0,
                                        double y = 0.0, short section = 1)
{
    if (list == nullptr)
        list = KivSystem::Nouvelle_Liste_De_N_Textes(0);
    auto* text = new KivSystem::CDbTextObject();
    text->Set_Les_Lignes({line});
    text->Centre.x = x;
    text->Centre.y = y;
    text->Work_Section = section;
    KivSystem::Mk_Ajouter_Texte_A_Liste_De_Texte(list, text, false);
    return text;
}

// Linked blocks: a blocking of margin 1 on a group, polygon or piece, holding the
// master/slave kind, the placement code (relation type) and the block index.
inline void blocked(KivSystem::CDbBlockingObject& blocking, short kind, short relation, short index)
{
    blocking.Marge_1 = 1.0;
    blocking.Relation = kind;
    blocking.Code_Placement = relation;
    blocking.Index_Block = index;
}

inline void blockedPiece(KivSystem::CDbPieceObject* piece, short kind, short index)
{
    blocked(*piece->Get_Valeur_Blocking_Piece(), kind, 0, index);
}

// A slave: the piece loses its blocking and holds a linked-block record of the index.
inline KivSystem::CDbLinkedBlockObject* slavePiece(KivSystem::CDbPieceObject* piece, short index, short layer = 1)
{
    piece->Get_Valeur_Blocking_Piece()->Initialiser_Un_Blocking();
    auto* record = new KivSystem::CDbLinkedBlockObject();
    record->Sorte_Block = 1;
    record->Layer = layer;
    record->No_Block = index;
    record->Quantite = 1;
    delete piece->Get_Linked_Block_Piece();
    piece->Set_Linked_Block_Piece(record);
    return record;
}

// A group's (master/slave kind, relation type, index) and a piece's (kind, index).
inline std::tuple<short, short, short> blockTriple(KivSystem::CDbGrPolysObject const* group)
{
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    return {kind, relation, index};
}

inline std::pair<short, short> blockMembership(KivSystem::CDbPieceObject* piece)
{
    short code = 0;
    short kind = 0;
    short index = 0;
    piece->Get_Index_Block_Et_Relation_Piece(&code, &kind, &index);
    if (code != 0)
        throw std::runtime_error("fixture: no block membership");
    return {kind, index};
}

// A marker as the program holds it when it saves: every piece (cut-down halves too)
// has its default fabric text, and every fabric layer its count of pieces to place,
// occupied length and placed area as the model computes them. A file's reader
// computes all of these again, so a drawing built without them does not come back
// as it was written.
inline void settleForSaving(MarkerFixture& m)
{
    for (short f = 1; f <= m.drawing().Get_Nb_Tissus(); ++f) {
        KivSystem::CDbTissusObject* fabric = m.fabric(f);
        for (KivSystem::CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr;
             piece = piece->Get_Piece_Suivante()) {
            piece->Mettre_Strings_KIV_Piece_Info();
            for (KivSystem::CDbPieceObject* half : {piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
                if (half != nullptr)
                    half->Mettre_Strings_KIV_Piece_Info();
            }
        }
        for (short k = 1; k <= m.layerCount(); ++k) {
            short err = 0;
            KivSystem::Compte_pieces_A_Placer_Dans_Layer(m.drawing().Get_Styles(), fabric, f, k, &err);
            if (err == 0)
                fabric->Recalculer_Longueur_Du_Layer(k, &err);
            if (err != 0)
                throw std::runtime_error("fixture: layer not settled");
            fabric->Calculer_Aire_Place_Dans_Layer(k);
        }
    }
}

// The link view of the drawing: a link document built from its styles and pieces,
// showing the fabric and style given, hung on the drawing, which frees it. The
// document; its current polygon list holds one polygon per piece of the style.
inline KivSystem::CDbLinkDocumentObject* linkView(MarkerFixture& m, short fabricNumber = 1, short style = 1)
{
    short err = 0;
    KivSystem::CDbLinkDocumentObject* made = KivSystem::Nouveau_Link_Document_Hdl(&m.drawing(), &err);
    if (err != 0 || made == nullptr)
        throw std::runtime_error("fixture: no link document");
    made->Tissu_Courant = fabricNumber;
    made->Style_Courant = style;
    m.drawing().getLinkDoc() = made;
    return made;
}

// A swatch switched off: the values and flags cleared, both swatch tables empty, the
// fabric one-way or not.
inline void swatchOff(MarkerFixture& m, short fabricNumber, bool oneWay)
{
    KivSystem::CDbTissusObject* f = m.fabric(fabricNumber);
    f->Swatch_On = false;
    f->Repeat_X = f->Repeat_Y = f->Swatch_Offset_X = f->Swatch_Offset_Y = f->Marge_Loin = f->Marge_Pres = 0.0;
    f->Lignes_Pleines = false;
    f->Alignement_Moteur = false;
    f->Lignes_Swatch_Horizontales->Vider();
    f->Lignes_Swatch_Verticales->Vider();
    if (oneWay && !f->Sens_Unique)
        m.orientations(fabricNumber);
}

// The fabric's pieces in chain order.
inline std::vector<KivSystem::CDbPieceObject*> fabricPieces(KivSystem::CDbTissusObject* fabric)
{
    std::vector<KivSystem::CDbPieceObject*> made;
    for (KivSystem::CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        made.push_back(p);
    return made;
}

inline int fabricPieceCount(KivSystem::CDbTissusObject* fabric)
{
    return static_cast<int>(fabricPieces(fabric).size());
}

inline int layerGroupCount(KivSystem::CDbTissusObject* fabric, short layer)
{
    int n = 0;
    for (KivSystem::CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

} // namespace LaybookTest
