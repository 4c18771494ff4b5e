// The style and fabric records of the marker file.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "Laybook/marker/file/MarkerDirectServices.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/IndexPorteursLiens.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QFileInfo>
#include <QObject>

#include <limits>
#include <memory>
#include <string>

namespace KivSystem {

namespace {

char const* const kCannotWriteTissue = "Unexpected error:cannot write this tissue.";
char const* const kCannotWriteStyle = "Unexpected error:cannot write this style.";
// A position and its label.
constexpr qint64 kSwatchLineBytes = 6;
char const* const errReadTissueTable = "Read tissue table fail.";

// Notes where the next record will start, so it must be called before the record's first byte goes
// out. Without an index or a device it does nothing, and the writing goes on the same.
void noterIndex(QDataStream& stream, t_Table_Index* index, short kind)
{
    if (index != nullptr && stream.device() != nullptr)
        index->index(kind, static_cast<long>(stream.device()->pos()));
}

} // namespace

// Writes one record per style: the nest, the two counts, the original name, the link information,
// then the quantities of each breakdown list. No lengths are stored, so the order and width of the
// fields are the format itself. A failure leaves as an exception, with the bytes already written
// still on the stream.
bool CMarkerDirectWriter::writeStyles(t_Table_Index* index, short version)
{
    short err = 0;
    // The number of layers is not repeated in the style records; it sets how many quantities
    // follow each size number below.
    short const layerCount = Drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_THROW(FatalError(std::string(kCannotWriteStyle)));
    CDbStyleObjectTable* const styles = Drawing->Get_Styles();
    for (int s = 0; styles != nullptr && s < styles->size(); ++s) {
        CDbStyleObject* const style = styles->at(s);
        // The reader rebuilds the style from its nest: a style without one cannot be read back.
        if (style == nullptr || style->Gradation == nullptr)
            KIV_THROW(FatalError(std::string(kCannotWriteStyle)));
        noterIndex(Flux, index, 4);
        style->Gradation->write(Flux, version);
        short const lists = style->Get_Nb_LGL();
        // The size count is taken from the first list and used for every list of the style, so the
        // lists must hold the same number of sizes. A style without lists writes two zeros.
        short const sizes = lists > 0 ? style->Get_Nb_Grandeurs_Style_L_BreakDowns(0) : short(0);
        Flux << qint16(lists) << qint16(sizes);
        noterIndex(Flux, index, 5);
        QString const name = style->Nom_Fichier_Original_Link_Info();
        // Versions below 5000 carry the bare file name: "dir/shirt.abc" goes out as "shirt.abc".
        // From 5000 on the name goes out whole.
        writeString(Flux, version, version < 5000 ? QFileInfo(name).fileName() : name);
        Flux << qint16(style->Bloc_Fusion);
        style->writeLinkInfo(Flux, version, version < 4000);
        Flux << qint16(style->Version_Patron);
        // Each list is its fabric index followed by its sizes. With 2 sizes and 3 layers that
        // makes 1 + 2 x (1 + 3) = 9 shorts, with a name after the quantities of each size.
        for (short p = 0; p < lists; ++p) {
            Flux << qint16(style->Get_Index_Tissu_L_BreakDowns(p));
            for (short k = 0; k < sizes; ++k) {
                // A size with more or fewer layers than the document would shift every field after
                // it, since nothing in the record tells its own layer count.
                if (style->Get_Nb_Layers_L_BreakDowns(p, k) != layerCount)
                    KIV_THROW(FatalError(std::string("Write styles fail.")));
                Flux << qint16(style->Get_Numero_Grandeur_L_BreakDowns(p, k));
                for (short l = 0; l < layerCount; ++l)
                    Flux << qint16(style->Get_Qte_BreakDown_Grandeur_Layer(p, k, l));
                QString sizeName;
                style->Get_Appellation_Grandeur_L_BreakDowns(p, k, sizeName);
                writeString(Flux, version, sizeName);
            }
        }
    }
    return true;
}

// Writes each fabric in this order: names, width, scale, fold, pieces with their halves, layers,
// orientation, marks and gaps, swatch, links and notches. The reader walks the same order with its
// own version tests, so a field added or moved here must be matched there. Saving is not
// read-only: the width code of the fabric is recomputed on the way.
bool CMarkerDirectWriter::writeTissus(t_Table_Index* index, short version)
{
    short err = 0;
    short const layerCount = Drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_THROW(FatalError(std::string(kCannotWriteTissue)));
    CDbStyleObjectTable* const styles = Drawing->Get_Styles();
    // The links of the pieces' sizes and of the polygons name the pieces holding their
    // pattern lines.
    CDbIndexPorteursLiens const holders(*Drawing);
    // Fabric numbers run from 1 and are passed on in that form to the piece, layer and orientation
    // code, while the lookup by position starts at 0.
    for (short i = 1; i <= Drawing->Get_Nb_Tissus(); ++i) {
        CDbTissusObject* const fabric = Drawing->Avoir_Tissu(short(i - 1));
        KIV_ASSERT(fabric != nullptr);
        // Kept alive to the end of this fabric's pass, so that it covers the pieces, layers and
        // links written below.
        CDbIndexPiecesTissu const pieceTable(*fabric);
        // The count goes out ahead of the records, so the chain is walked once just to count it.
        // Cut-down halves are not counted, as they travel inside the record of their whole piece.
        int pieces = 0;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante())
            ++pieces;
        // The count is a short: a larger chain would be cut and every record after it lost.
        if (pieces > std::numeric_limits<qint16>::max())
            KIV_THROW(FatalError(std::string(kCannotWriteTissue)));

        writeString(Flux, version, fabric->Get_Nom());
        writeString(Flux, version, fabric->Get_Description());
        noterIndex(Flux, index, 6);
        // One width for the whole fabric is stored as the width of layer 1; otherwise the code for
        // differing widths is set. Either way the fabric itself is changed before the value is
        // written.
        if (Largeur_Tissu_Est_Unique(fabric))
            fabric->Code_Largeur = fabric->Get_Largeur_Layer_Tissu(1);
        else
            Set_Largeur_Tissu_Code_Non_Unique(fabric);
        Flux << static_cast<float>(fabric->Code_Largeur);
        noterIndex(Flux, index, 7);
        fabric->Scale.write(Flux, version);
        noterIndex(Flux, index, 8);
        // The flags follow only when there is a fold. An unfolded fabric writes one short here, a
        // folded one writes two at version 4800 and three at 4801.
        Flux << qint16(fabric->Mode_Pli);
        if (fabric->Mode_Pli != 0) {
            Flux << qint16(fabric->Garder_Internes);
            if (version > 4800)
                Flux << qint16(fabric->Second_Flag_Pli);
        }
        noterIndex(Flux, index, 11);
        Flux << qint16(pieces);
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            noterIndex(Flux, index, 27);
            short const sizes = piece->Get_Nombre_De_Grandeurs_Piece();
            short const realSizes = piece->Nombre_De_Grandeurs_Authentiques_Piece();
            // The reader needs the size count before anything else, as it makes the piece with
            // that many sizes before reading the rest.
            Flux << qint16(sizes) << qint16(realSizes);
            writePieces(piece, sizes, realSizes, layerCount, index, i, version);
            bool const halves = piece->A_CutDown_Piece();
            // This flag is written for every whole piece, even when it is zero: the reader uses it
            // to tell whether two halves or the next piece follows.
            Flux << qint16(halves);
            if (!halves)
                continue;
            // The halves go out without size counts or a flag of their own. The reader makes both
            // with the size count of the whole piece, so the halves must have that same number of
            // sizes.
            for (CDbPieceObject* half : {piece->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Deux()}) {
                noterIndex(Flux, index, 27);
                short const halfSizes = half->Get_Nombre_De_Grandeurs_Piece();
                writePieces(half, halfSizes, halfSizes, layerCount, index, i, version);
            }
        }
        // The layer count is not written in the fabric record, so a fabric whose layers differ
        // from the document's could not be framed by the reader.
        if (fabric->Layers == nullptr || fabric->Layers->size() != layerCount)
            KIV_THROW(FatalError(std::string("Write tissue fail.")));
        writeTissuLayers(fabric, i, index, fabric->Layers, version);

        noterIndex(Flux, index, 9);
        // The flag tells whether a table follows, not just whether the fabric is oriented: with
        // Sens_Unique set but no table, zero is written and the fabric reads back without
        // orientation.
        bool const oriented = fabric->Sens_Unique && fabric->Sens_Styles != nullptr;
        Flux << qint16(oriented);
        if (oriented) {
            // The reader shapes the table from the styles; a table left in an older shape
            // would misframe everything after it, so it goes out in the reader's shape.
            std::unique_ptr<CDbSensStylesDuTissuObject> shaped(CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
                layerCount, styles, i, fabric, e_Version_Courante));
            // When the element counts agree, the fabric's own table goes out as it stands.
            // Otherwise the fresh table is matched against the old one and written in its place;
            // the fabric keeps its old table, and the fresh one is freed at the end of the block.
            if (shaped->Verification_Des_Nb_Elements_Des_Listes(*fabric->Sens_Styles)) {
                fabric->Sens_Styles->writeSensTissu(Flux);
            } else {
                shaped->Comparer_Sens_Tissus_Deux_Versions(*fabric->Sens_Styles);
                shaped->writeSensTissu(Flux);
            }
        }
        Flux << qint16(fabric->Mode_Marques_Reprise) << static_cast<float>(fabric->Pas_Marques_Reprise);
        noterIndex(Flux, index, 10);
        Flux << static_cast<float>(fabric->Gap_X);
        if (version > 402)
            Flux << static_cast<float>(fabric->Gap_Y);
        Flux << qint16(fabric->Gap_Sur_Bord);
        writeTissusObjectSwatchInfo(fabric, version);
        writeStylesTissuLink(fabric, version);
        if (version > 4102)
            fabric->writeTableNotch(Flux, version);
    }
    return true;
}

// A fabric without a swatch writes its zero flag and nothing more. Otherwise six reals, a flag,
// the horizontal lines and the vertical lines follow, with the alignment flag only above version
// 4800.
void CMarkerDirectWriter::writeTissusObjectSwatchInfo(CDbTissusObject* fabric, short version)
{
    KIV_ASSERT(fabric != nullptr);
    Flux << static_cast<qint16>(fabric->Swatch_On);
    if (!fabric->Swatch_On)
        return;
    // The order of this list is the order in the file: readTissusObjectSwatchInfo takes the six
    // values back one by one in the same sequence.
    for (double const value : {fabric->Repeat_X, fabric->Repeat_Y, fabric->Swatch_Offset_X, fabric->Swatch_Offset_Y,
                               fabric->Marge_Loin, fabric->Marge_Pres})
        Flux << static_cast<float>(value);
    Flux << static_cast<qint16>(fabric->Lignes_Pleines);
    writeLignesSwatchTable(fabric->Lignes_Swatch_Horizontales);
    writeLignesSwatchTable(fabric->Lignes_Swatch_Verticales);
    if (version > 4800)
        Flux << static_cast<qint16>(fabric->Alignement_Moteur);
}

// Writes a count, then a position and a label for each line. A null table and an empty one both
// give a count of zero, which the reader turns into a null table.
void CMarkerDirectWriter::writeLignesSwatchTable(CDbLineTableObject* lines)
{
    std::size_t const count = lines != nullptr ? lines->Lignes.size() : 0;
    // A count the short cannot carry would misframe everything after it.
    if (count > static_cast<std::size_t>(std::numeric_limits<qint16>::max()))
        KIV_THROW(FatalError(std::string(kCannotWriteTissue)));
    Flux << static_cast<qint16>(count);
    if (lines == nullptr)
        return;
    for (CDbLineObject const* line : lines->Lignes)
        Flux << static_cast<float>(line->Position) << static_cast<qint16>(line->Label_Couleur);
}

// Writes the piece links grouped by style, every style having its place even without links. For
// three styles where only the second has two links, the file holds 3, 0, 2, the two links, then 0.
void CMarkerDirectWriter::writeStylesTissuLink(CDbTissusObject* fabric, short version)
{
    KIV_ASSERT(fabric != nullptr);
    CDbTissuStylesObjectTable* const styles = fabric->Styles_Tissu;
    // When no style has links a single zero stands for the whole table, and the reader then leaves
    // the fabric's table as it was.
    if (!Liens_Pieces_Existent_Dans_Style_Tissu(styles)) {
        Flux << qint16(0);
        return;
    }
    // The reader refuses a count other than the number of styles in the document, so this table
    // must have one entry per style.
    Flux << styles->Get_Nb_Styles();
    for (short p = 0; p < styles->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject const* const links = styles->Get_L_Liens_Pieces(p);
        if (links == nullptr) {
            Flux << qint16(0);
            continue;
        }
        // The table's count is held in a short already; larger tables are refused by
        // the reader's count, so they are refused here before their count is written.
        if (links->Liens->size() > std::numeric_limits<qint16>::max())
            KIV_THROW(FatalError(std::string(kCannotWriteTissue)));
        Flux << links->Get_Nb_Liens_Pieces();
        for (CDbLienDeuxPiecesObject const& link : *links->Liens)
            link.write(Flux, version);
    }
}

// Fills the fabric table from the file, one slot per fabric, with the fields chosen by Version.
// Fields of old versions that have no use now are still read and dropped, because skipping one
// would shift everything after it. The styles and the document's layer count must be known before
// this is called, since both shape what is read here.
void CMarkerDirectReader::readTissusTable()
{
    // Leaves by exception, so the code after a call to it relies on the test before that call
    // having passed.
    auto const refuse = [] { KIV_THROW(FatalError(QObject::tr(errReadTissueTable))); };
    short err = 0;
    short const layerCount = Drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        refuse();
    CDbStyleObjectTable* const styles = Drawing->Get_Styles();
    CDbTissusObjectTable& fabrics = Drawing->getTissusTable();
    // Each link read finds its pattern line among the pieces read so far, which the
    // table takes in as the chains grow.
    CDbIndexPorteursLiens const holders(*Drawing);
    for (short i = 1; i <= Nb_Tissus; ++i) {
        Record_Lu = "fabric";
        CDbTissusObject* const fabric = Nouveau_Tissus(layerCount, false, &err);
        // A fabric may come back together with an error. It is not yet in the table at this point,
        // so it is deleted here before refusing.
        if (fabric == nullptr || err != 0) {
            delete fabric;
            refuse();
        }
        // Held by the content at once, so that a refused read frees it with the rest.
        delete fabrics[i - 1];
        fabrics[i - 1] = fabric;

        fabric->setTissusName(readString(Flux, Version));
        fabric->setTissusDescription(Version > 393 ? readString(Flux, Version) : QString());
        fabric->Code_Largeur = Lire_Reel_Fini(Flux);
        // Below version 250 two more reals follow the width; they are read only to reach the next
        // field.
        if (Version < 250) {
            Lire_Reel_Fini(Flux);
            Lire_Reel_Fini(Flux);
        }
        if (Version >= 195)
            fabric->Scale.read(Flux);
        if (Version > 103) {
            // Only the low byte counts, taken as signed: 257 gives 1, 256 gives 0 and 255 gives
            // -1.
            fabric->Mode_Pli = static_cast<signed char>(Lire_Entier_Exige(Flux) & 0xFF);
            // The fold takes a different number of shorts by version. Above 269 the flags follow
            // only for a folded fabric; from 250 to 269 the mode stands alone; from 104 to 249 one
            // more short follows, folded or not, and is dropped.
            if (fabric->Mode_Pli != 0 && Version > 269) {
                fabric->Garder_Internes = Lire_Entier_Exige(Flux) != 0;
                if (Version > 4800)
                    fabric->Second_Flag_Pli = Lire_Entier_Exige(Flux) != 0;
            } else if (Version <= 249) {
                Lire_Entier_Exige(Flux);
            }
        } else {
            // Up to version 103 the single short here is dropped, and the fabric keeps the fold
            // mode it was made with.
            Lire_Entier_Exige(Flux);
        }
        qint16 const pieces = Lire_Entier_Exige(Flux);
        if (pieces < 0)
            Refuser_Lecture();
        // The end of the chain is kept at hand so that pieces are appended in file order without
        // walking the chain again.
        CDbPieceObject* last = nullptr;
        // Makes a piece for the document's layers and the given number of sizes. A piece returned
        // with an error is deleted before refusing; otherwise the caller must attach it at once,
        // as nothing else holds it.
        auto const newPiece = [&](short sizes) {
            CDbPieceObject* const piece
                = CDbMarkerDirectServices::CreateNewPieceObject(layerCount, sizes, Version < 390, &err);
            if (piece == nullptr || err != 0) {
                delete piece;
                refuse();
            }
            return piece;
        };
        for (qint16 p = 0; p < pieces; ++p) {
            // Runs once before each whole piece, not for its halves.
            if (Ecoute)
                Ecoute();
            qint16 const sizes = Lire_Entier_Exige(Flux);
            if (sizes < 1)
                refuse();
            // Every size record takes bytes of its own: a count beyond them is no file.
            if (!streamCanHold(Flux, sizes, 2))
                Refuser_Lecture();
            // Above version 269 the file gives the second count. Older files have three other
            // shorts in its place, which are dropped, and all the sizes then count as real.
            qint16 realSizes = sizes;
            if (Version > 269) {
                realSizes = Lire_Entier_Exige(Flux);
            } else {
                for (int k = 0; k < 3; ++k)
                    Lire_Entier_Exige(Flux);
            }
            CDbPieceObject* const piece = newPiece(sizes);
            // The piece joins the chain before its own record is read. A refused read then frees
            // it with the fabric, and links read inside the record can already find it.
            if (last == nullptr)
                fabric->Premiere_Piece = piece;
            else
                last->Set_Piece_Suivante(piece);
            last = piece;
            Record_Lu = "piece";
            readPieceObject(piece, sizes, realSizes, layerCount);
            // The version is tested first, so that no short is consumed from files that have no
            // flag for halves. Each half is attached to the whole piece before it is read, for the
            // same reason as the piece itself.
            if (Version > 269 && Lire_Entier_Exige(Flux) != 0) {
                piece->Set_Piece_CutDown_Un(newPiece(sizes));
                readPieceObject(piece->Get_Piece_CutDown_Un(), sizes, sizes, layerCount);
                piece->Set_Piece_CutDown_Deux(newPiece(sizes));
                readPieceObject(piece->Get_Piece_CutDown_Deux(), sizes, sizes, layerCount);
            }
            Record_Lu = "fabric";
        }
        // Checked before the layers are read, as readLayersForTissu is handed this list to fill.
        if (fabric->Layers == nullptr || fabric->Layers->size() != layerCount)
            KIV_THROW(FatalError(std::string("Read layer fail.")));
        // The chain is whole: every polygon and link read from here on finds its piece
        // in the table.
        CDbIndexPiecesTissu const pieceTable(*fabric);
        readLayersForTissu(styles, fabric, i, fabric->Layers);
        Record_Lu = "fabric";
        // Up to version 179 the record ends with the layers, and the next bytes belong to the next
        // fabric.
        if (Version <= 179)
            continue;

        fabric->Sens_Unique = Lire_Entier_Exige(Flux) != 0;
        if (fabric->Sens_Unique) {
            CDbSensStylesDuTissuObject* table = nullptr;
            // From version 250 the table has one layout; older ones go through the reader that is
            // also given the version.
            if (Version >= 250) {
                readSensTissu(layerCount, &table, styles, i, fabric);
            } else {
                bool kept = false;
                readSensTissuCorrigee(layerCount, styles, i, fabric, &table, &kept);
            }
            // The old table is deleted only once the new one is read: if the reading is refused,
            // the fabric still holds a valid pointer.
            delete fabric->Sens_Styles;
            fabric->Sens_Styles = table;
        }
        fabric->Mode_Marques_Reprise = Lire_Entier_Exige(Flux);
        fabric->Pas_Marques_Reprise = Lire_Reel_Fini(Flux);
        fabric->Gap_X = Lire_Reel_Fini(Flux);
        // Up to version 401 a single gap is read and serves both directions.
        fabric->Gap_Y = Version > 401 ? Lire_Reel_Fini(Flux) : fabric->Gap_X;
        fabric->Gap_Sur_Bord = Lire_Entier_Exige(Flux) != 0;
        if (Version > 309) {
            readTissusObjectSwatchInfo(fabric);
            readTissuStylesLink(fabric);
        }
        if (Version > 4199)
            fabric->readTableNotch(Flux, Version);
        Exiger_Flux(Flux);
    }
}

// Mirrors writeTissusObjectSwatchInfo. With the flag at zero it stops there and leaves the other
// swatch fields of the fabric unchanged.
void CMarkerDirectReader::readTissusObjectSwatchInfo(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    fabric->Swatch_On = Lire_Entier_Exige(Flux) != 0;
    if (!fabric->Swatch_On)
        return;
    // Repeats and margins divide and bound the matching grid.
    fabric->Repeat_X = Lire_Reel_Fini(Flux);
    fabric->Repeat_Y = Lire_Reel_Fini(Flux);
    fabric->Swatch_Offset_X = Lire_Reel_Fini(Flux);
    fabric->Swatch_Offset_Y = Lire_Reel_Fini(Flux);
    fabric->Marge_Loin = Lire_Reel_Fini(Flux);
    fabric->Marge_Pres = Lire_Reel_Fini(Flux);
    fabric->Lignes_Pleines = Lire_Entier_Exige(Flux) != 0;
    // Both tables stay in local owners until the last field is read, so a refusal in the second
    // frees the first and leaves the fabric's own tables in place. The horizontal lines must come
    // first, as in the file.
    std::unique_ptr<CDbLineTableObject> horizontal(readTissusObjectSwatchLineTable(true));
    std::unique_ptr<CDbLineTableObject> vertical(readTissusObjectSwatchLineTable(false));
    // Up to version 4800 the file has no such flag, and the fabric keeps the value it already had.
    bool const alignment = Version > 4800 ? Lire_Entier_Exige(Flux) != 0 : fabric->Alignement_Moteur;
    delete fabric->Lignes_Swatch_Horizontales;
    fabric->Lignes_Swatch_Horizontales = horizontal.release();
    delete fabric->Lignes_Swatch_Verticales;
    fabric->Lignes_Swatch_Verticales = vertical.release();
    fabric->Alignement_Moteur = alignment;
}

// Returns a new table that the caller owns, or null when the count is zero or negative. The
// direction is not stored with the lines; it comes from the caller.
CDbLineTableObject* CMarkerDirectReader::readTissusObjectSwatchLineTable(bool horizontal)
{
    qint16 const count = Lire_Entier_Exige(Flux);
    if (count <= 0)
        return nullptr;
    // A count of 1000 asks for 6000 bytes, so a damaged count is refused before any line is
    // allocated.
    if (!streamCanHold(Flux, count, kSwatchLineBytes))
        Refuser_Lecture();
    std::unique_ptr<CDbLineTableObject> table(new CDbLineTableObject());
    for (qint16 i = 0; i < count; ++i) {
        // Both values are read before the line is created, so a refusal in either leaves no line
        // without an owner.
        double const position = Lire_Reel_Fini(Flux);
        qint16 const label = Lire_Entier_Exige(Flux);
        auto* line = new CDbLineObject(horizontal, position);
        line->Label_Couleur = label;
        // The multiset puts a line after those already at its position.
        table->Inserer(line);
    }
    return table.release();
}

namespace {

// The orientation readers answer a table that cannot be read with "Unexpected error.";
// here it becomes this record's own refusal.
template <class Read>
void Lire_Sens_Ou_Refuser(Read const& read)
{
    // Only a FatalError gets the new message; an exception of another type goes through unchanged.
    try {
        read();
    } catch (FatalError const&) {
        KIV_THROW(FatalError(std::string("Read sense fabric fail.")));
    }
}
char const* const kReadAdjustedFail = "Read sense adjusted fabric fail.";
// Two pieces, two sides, two points, two on-outline flags at the least.
constexpr qint64 kLinkRecordBytes = 16;

// Clears the match mark of a point for both sides, one call per side. A null point is skipped, so
// a segment missing an end needs no test by the caller.
void Effacer_Marques_Point(t_Point_Caract* point)
{
    if (point == nullptr)
        return;
    point->Set_Match_Link_Vecteur(false, false);
    point->Set_Match_Link_Vecteur(false, true);
}

// A dropped link leaves marks on points no link names any more: the marks of the
// seams' points and of the placed polygons' seam vectors are cleared for the whole
// fabric, as the matching is then redone from the links that remain.
void Effacer_Marques_Match(CDbTissusObject* fabric)
{
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        // A piece without an outline has no seams to clear, and the walk goes on to the next
        // piece.
        Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(piece);
        if (outline == nullptr)
            continue;
        for (t_Couture* seam = outline->Premiere_Couture; seam != nullptr; seam = seam->Couture_Suivante) {
            // The marks sit on the two end points of the seam's inner segment; a seam without one
            // has nothing to clear.
            Lien_Objet const* const segment = seam->Segment_Interne;
            if (segment == nullptr)
                continue;
            Effacer_Marques_Point(segment->V1);
            Effacer_Marques_Point(segment->V2);
        }
    }
    if (fabric->Layers == nullptr)
        return;
    for (CDbLayerTissuObject* layer : *fabric->Layers) {
        if (layer == nullptr)
            continue;
        // The placed polygons have seam vectors of their own, so clearing the pattern's points
        // above is not enough.
        for (CDbGrPolysObject* group = layer->Groupes_Places; group != nullptr; group = group->Suivant) {
            for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                short err = 0;
                CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
                CDbVecteursObjectTable* const contour = polygon->Liste_Vect_Contour[0];
                // A polygon whose piece cannot be found is skipped: without the piece, the place
                // where its seam vectors begin is unknown.
                if (piece == nullptr || err != 0 || contour == nullptr)
                    continue;
                // Vectors 1 to n are the pattern's own, numbered from 1, while the table is
                // indexed from 0.
                short const n = G_Nb_De_Vecteur_Groupe(piece);
                short const count = contour->Get_Nb_Points();
                // The seam vectors follow the pattern's own, two per seam.
                for (int k = n + 1; k <= count; k += 2) {
                    CDbMarkPointObject& vector = (*contour)[short(k - 1)];
                    // Only the first vector of a pair is tested; if it is of another type, both
                    // are left alone.
                    if (vector.Type_Vecteur != 1)
                        continue;
                    // A placed polygon shows one side, so only the mark of that side is cleared,
                    // unlike the points of the pattern.
                    vector.Set_Match_Link_Vecteur(false, polygon->Cote);
                    // The last vector is followed by the first seam vector. With n = 4 and count =
                    // 7, the pass at k = 7 goes back to vector 5.
                    int const next = k == count ? n + 1 : k + 1;
                    if (next >= 1 && next <= count)
                        (*contour)[short(next - 1)].Set_Match_Link_Vecteur(false, polygon->Cote);
                }
            }
        }
    }
}

} // namespace

// Reads the orientation table of versions 250 and up and hands it back through table; the caller
// then owns it and puts it in the fabric.
void CMarkerDirectReader::readSensTissu(short layerCount, CDbSensStylesDuTissuObject** table,
                                        CDbStyleObjectTable* styles, short fabricNumber, CDbTissusObject* fabric)
{
    Lire_Sens_Ou_Refuser([&] { Lecture_Sens_Tissu(Flux, layerCount, table, styles, fabricNumber, fabric); });
}

// Same role for files below version 250, with Version passed along because the layout depends on
// it.
void CMarkerDirectReader::readSensTissuCorrigee(short layerCount, CDbStyleObjectTable* styles, short fabricNumber,
                                                CDbTissusObject* fabric, CDbSensStylesDuTissuObject** table, bool* kept)
{
    Lire_Sens_Ou_Refuser(
        [&] { Lecture_Sens_Tissu_Corrigee(Flux, Version, layerCount, styles, fabricNumber, fabric, table, kept); });
}

// Reads the links style by style, in the layout of writeStylesTissuLink, and drops those that rest
// on a seam vector. It looks up pieces and may clear marks on placed polygons, so the pieces and
// layers of the fabric must be read before it.
void CMarkerDirectReader::readTissuStylesLink(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    qint16 const count = Lire_Entier_Exige(Flux);
    // No links at all: the fabric keeps the table it has.
    if (count <= 0)
        return;
    CDbStyleObjectTable* const styles = Drawing->Get_Styles();
    short const styleCount = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    // The lists have no style name, only their position, so a count that differs from the
    // document's styles could not be matched to them.
    if (count != styleCount)
        KIV_THROW(FatalError(std::string(kReadAdjustedFail)));
    short err = 0;
    std::unique_ptr<CDbTissuStylesObjectTable> table(Nouvelle_Liste_De_N_Styles_Tissu(styles, &err));
    if (table == nullptr || err != 0)
        KIV_THROW(FatalError(std::string(kReadAdjustedFail)));
    bool dropped = false;
    for (short p = 0; p < count; ++p) {
        qint16 const links = Lire_Entier_Exige(Flux);
        if (links <= 0)
            continue;
        // Eight shorts at the least make 16 bytes a link, so 10 links need 160 bytes left in the
        // stream.
        if (!streamCanHold(Flux, links, kLinkRecordBytes))
            Refuser_Lecture();
        std::unique_ptr<CDbLiensPiecesTableObject> list(Nouvelle_Liste_De_N_Liens_Pieces(0, &err));
        if (list == nullptr || err != 0)
            KIV_THROW(FatalError(std::string(kReadAdjustedFail)));
        for (qint16 i = 0; i < links; ++i) {
            CDbLienDeuxPiecesObject link;
            link.read(Flux, Version);
            // The state of the stream is tested after each link, before its piece and point
            // numbers are used for a lookup.
            if (Flux.status() != QDataStream::Ok)
                Refuser_Lecture();
            // One end on a seam vector is enough to drop the link. The bytes are already consumed,
            // so the next link still starts at the right place.
            if (Est_Link_Sur_Lien_Couture(fabric, &link, true) || Est_Link_Sur_Lien_Couture(fabric, &link, false))
                dropped = true;
            else
                list->Ajouter_Lien_Deux_Pieces(link);
        }
        // The list passes to the table. It may be empty when all its links were dropped, and is
        // then saved as a zero count.
        table->Set_L_Liens_Pieces(p, list.release());
    }
    // The fabric's table is replaced only after every style has been read, so a refusal above
    // leaves the old one untouched. The marks are cleared last, once for the fabric, however many
    // links were dropped.
    delete fabric->Styles_Tissu;
    fabric->Styles_Tissu = table.release();
    if (dropped)
        Effacer_Marques_Match(fabric);
}

// Tells whether one end of a link, the first or the second, rests on a seam vector instead of a
// vector of the pattern. For a piece with 12 vectors of its own, point 12 gives false and point 13
// gives true.
bool Est_Link_Sur_Lien_Couture(CDbTissusObject* fabric, CDbLienDeuxPiecesObject* link, bool first)
{
    KIV_ASSERT(fabric != nullptr && link != nullptr);
    // An end flagged as on the outline is accepted without looking at its point number.
    if (first ? link->Sur_Contour_1 : link->Sur_Contour_2)
        return false;
    short err = 0;
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(first ? link->Piece_1 : link->Piece_2, &err);
    // An end whose piece is not found counts as not on a seam, so this test alone does not drop
    // the link.
    if (piece == nullptr || err != 0)
        return false;
    return (first ? link->Point_1 : link->Point_2) > G_Nb_De_Vecteur_Groupe(piece);
}

} // namespace KivSystem
