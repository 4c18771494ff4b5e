// How a marker piece and its complement are written to and read from the marker
// file; kept apart from the file's layout in MarkerDirectWriter.cpp and
// MarkerDirectReader.cpp.
//
// Reading fills the piece the reader made for it; whatever a record brings is built
// aside and handed to the piece only once it was read whole, so a damaged record
// leaves nothing half owned, and the reader frees the piece with what it holds.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_Continus.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/Conversion_Vieilles_Pieces.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/marker/text/TextRecords.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// Where the piece record changes, by file version.
constexpr short kNoTextListUpTo = 194;
// Limits named After or UpTo leave their own version on the old side, while those named Version
// include it. Version 169 therefore has no rotation settings and 170 has them, but 390 itself
// already uses the pattern group.
constexpr short kOldSettingsFlagsAfter = 169;
// This one limit gates several fields that must stay in step: the second symmetry flag, the
// blocking, the cut-down records, the derived sizes' Valeur_CD and the text lists.
constexpr short kBlockingAfter = 269;
constexpr short kFabricNumberVersion = 350;
// Same number as kFabricNumberVersion but compared the other way: a version 350 file carries the
// fabric number and still has the old blocking form, without a linked block flag.
constexpr short kOldBlockingUpTo = 350;
constexpr short kPatternGroupVersion = 390;
constexpr short kSectionsAfter = 4590;

// Index table kinds of the piece record.
constexpr short kIndexStyle = 16;
// The writer notes a stream position under each of these kinds just before it writes the field
// concerned, except kIndexRectAfter, which is noted once the rectangle is out.
constexpr short kIndexFabric = 17;
constexpr short kIndexRectBefore = 28;
constexpr short kIndexRectAfter = 29;
constexpr short kIndexContour = 30;

// A stream without a device gives 0, so its index entries carry no real position.
long bodyPosition(QDataStream const& stream)
{
    return stream.device() != nullptr ? long(stream.device()->pos()) : 0;
}

using MarkerRecords::readFlag;

// The text fields and settings that files before the pattern group kept on the piece.
void readOldPieceSettings(CDbPieceObject& piece, QDataStream& stream, short version)
{
    using Info = CDbPieceInfo;
    // The order of this list is the order of the texts in the stream; rearranging it would put
    // texts in the wrong fields without any read error.
    for (Info::e_Piece_Info_String kind : {Info::e_Info_Libre_0, Info::e_Info_Nom, Info::e_Info_Description,
                                           Info::e_Info_Libre_3, Info::e_Info_Comparaison, Info::e_Info_Tissu}) {
        QString text;
        // Files up to version 194 hold no comparison text. Nothing is consumed for it then, and
        // the field is set to the empty string rather than left as it was.
        if (kind != Info::e_Info_Comparaison || version > kNoTextListUpTo) {
            text = readString(stream, version);
            Exiger_Flux(stream);
        }
        piece.Set_KIV_Piece_String(kind, text);
    }
    // The old record has no identifier, so whatever the piece held is cleared.
    piece.Set_KIV_Piece_String(Info::e_Info_Identifiant, QString());
    piece.Set_KIV_Piece_Quantite(Lire_Entier_Exige(stream));
    piece.Set_KIV_Piece_Simple(readFlag(stream));
    // Up to version 169 the settings end here, and the rotation and symmetry settings keep the
    // values the piece came with.
    if (version <= kOldSettingsFlagsAfter)
        return;
    piece.Set_KIV_Rotation_Degre(Lire_Entier_Exige(stream));
    piece.Set_KIV_Piece_Rotation_On(readFlag(stream));
    piece.Set_KIV_Piece_Sym_X_On(readFlag(stream));
    piece.Set_KIV_Piece_Sym_Y_On(readFlag(stream));
    piece.Set_KIV_Piece_Rot_Fine_On(readFlag(stream));
    piece.Set_KIV_Suivi_Du_Double_On(readFlag(stream));
    if (version > kBlockingAfter)
        piece.Set_KIV_Double_Sym_X_On(readFlag(stream));
}

// Fills a copy and assigns it only at the end. A read that throws leaves the piece's blocking
// untouched, and fields that an old file lacks keep their present values.
void readBlocking(CDbBlockingObject& blocking, QDataStream& stream, short version)
{
    CDbBlockingObject read = blocking;
    bool const old = version <= kOldBlockingUpTo;
    // The old form held only a yes or no, so any non-zero value becomes kind 1: a stored 3 gives 1
    // up to version 350 and stays 3 from 351.
    read.Sorte = old ? short(readFlag(stream) ? 1 : 0) : Lire_Entier_Exige(stream);
    read.Uniforme = readFlag(stream);
    read.Marge_1 = Lire_Reel_Fini(stream);
    read.Marge_2 = Lire_Reel_Fini(stream);
    read.Marge_3 = Lire_Reel_Fini(stream);
    read.Marge_4 = Lire_Reel_Fini(stream);
    if (old) {
        // Old blockings always grew the contour on its outer side.
        read.Garder_Crans = true;
    } else {
        // These five fields must follow the order of writeBlocking.
        read.Flag_Reserve = readFlag(stream);
        read.Garder_Crans = readFlag(stream);
        read.Index_Block = Lire_Entier_Exige(stream);
        read.Relation = Lire_Entier_Exige(stream);
        read.Code_Placement = Lire_Entier_Exige(stream);
    }
    blocking = read;
}

// The caller owns the returned record. The stream is checked before the release, so a short read
// throws while the local owner can still free it.
CDbCutDownObject* readCutDown(QDataStream& stream)
{
    std::unique_ptr<CDbCutDownObject> record(new CDbCutDownObject());
    record->read(stream);
    Exiger_Flux(stream);
    return record.release();
}

// Takes no version, as it writes only the form that readBlocking expects above version 350. The
// margins are narrowed to float and may come back slightly rounded.
void writeBlocking(QDataStream& stream, CDbBlockingObject const& blocking)
{
    writeValue<short>(stream, blocking.Sorte);
    writeValue<bool>(stream, blocking.Uniforme);
    writeValue<float>(stream, float(blocking.Marge_1));
    writeValue<float>(stream, float(blocking.Marge_2));
    writeValue<float>(stream, float(blocking.Marge_3));
    writeValue<float>(stream, float(blocking.Marge_4));
    writeValue<bool>(stream, blocking.Flag_Reserve);
    writeValue<bool>(stream, blocking.Garder_Crans);
    writeValue<short>(stream, blocking.Index_Block);
    writeValue<short>(stream, blocking.Relation);
    writeValue<short>(stream, blocking.Code_Placement);
}

// A missing table counts as a mismatch, even for a document with no layers.
bool holdsLayers(CDbTableQuantiteLayerObject const* table, short layerCount)
{
    return table != nullptr && table->size() == layerCount;
}

} // namespace

// Writes the style number, the fabric number, the piece's own record, the complement and, from
// version 4591, the sections. readPieceObject takes them in this same order, so a field added here
// needs its counterpart there, behind a version test.
bool CMarkerDirectWriter::writePieces(CDbPieceObject* piece, short sizeCount, short realSizeCount, short layerCount,
                                      t_Table_Index* index, short fabricNumber, short version)
{
    KIV_ASSERT(piece != nullptr && index != nullptr && Drawing != nullptr);
    // Style numbers start at 1 and table entries at 0: style 1 is entry 0.
    t_Gradation* grading = Drawing->Avoir_Style(short(piece->Get_No_Style_Piece() - 1))->Get_Grading_Style();
    index->index(kIndexStyle, bodyPosition(Flux));
    writeValue<short>(Flux, piece->Get_No_Style_Piece());
    index->index(kIndexFabric, bodyPosition(Flux));
    writeValue<short>(Flux, fabricNumber);
    piece->Write(Flux, index, grading, version);
    writePieceComplement(grading, piece, sizeCount, realSizeCount, layerCount, index, fabricNumber, version);
    if (version > kSectionsAfter)
        piece->WriteSections(Flux);
    return true;
}

// Each optional record is preceded by a presence flag, then come the sizes. The blocking has no
// flag, which is why the piece must have one.
void CMarkerDirectWriter::writePieceComplement(t_Gradation* grading, CDbPieceObject* piece, short sizeCount,
                                               short realSizeCount, short layerCount, t_Table_Index* index, short,
                                               short version)
{
    KIV_ASSERT(piece != nullptr && index != nullptr && piece->Get_Valeur_Blocking_Piece() != nullptr);
    writeBlocking(Flux, *piece->Get_Valeur_Blocking_Piece());
    CDbLinkedBlockObject const* linked = piece->Get_Linked_Block_Piece();
    writeLinkedBlockflag(Flux, linked != nullptr);
    if (linked != nullptr)
        linked->write(Flux, version);
    CDbCutDownObject const* cutDown = piece->Get_Cut_Down_Piece();
    writePosCutDownflag(Flux, cutDown != nullptr);
    if (cutDown != nullptr)
        cutDown->write(Flux);

    // Sizes count from 1, the real ones first. With sizeCount 6 and realSizeCount 4, sizes 1 to 4
    // store their contour part, while 5 and 6 store Valeur_CD and an optional cut-down position
    // and end after the area.
    for (short q = 1; q <= sizeCount; ++q) {
        CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(q);
        KIV_ASSERT(size != nullptr);
        // The reader takes one pair of quantities per document layer: any other count
        // would shift every field after it.
        if (!holdsLayers(size->Quantites_Gauche, layerCount) || !holdsLayers(size->Quantites_Droite, layerCount))
            KIV_FAIL("Write piece complement fail.");
        writeValue<short>(Flux, size->No_Grandeur);
        bool const real = q <= realSizeCount;
        if (!real) {
            writeValue<short>(Flux, size->Valeur_CD);
            writePosCutDownflag(Flux, size->Pos_Cut_Down != nullptr);
            if (size->Pos_Cut_Down != nullptr)
                size->Pos_Cut_Down->write(Flux);
        }
        // The two quantities of a layer alternate, false side then true side, before the next
        // layer; the reader sets them in the same sequence.
        for (short layer = 1; layer <= layerCount; ++layer) {
            writeValue<short>(Flux, piece->Get_Qte_Piece_Grandeur_Layer(q, false, layer));
            writeValue<short>(Flux, piece->Get_Qte_Piece_Grandeur_Layer(q, true, layer));
        }
        // Only the first size is indexed; the positions before and after its rectangle bracket it
        // in the stream.
        if (q == 1)
            index->index(kIndexRectBefore, bodyPosition(Flux));
        writeRectCM(Flux, size->Rect_Englobant);
        if (q == 1)
            index->index(kIndexRectAfter, bodyPosition(Flux));
        writeValue<float>(Flux, float(size->Aire));
        if (!real)
            continue;
        // The flag tells the reader whether four lists follow. For a size after the first, false
        // means that nothing more is stored.
        bool const ownContour = size->Contour != nullptr;
        writeValue<bool>(Flux, ownContour);
        if (ownContour) {
            if (q == 1)
                index->index(kIndexContour, bodyPosition(Flux));
            writeVectTable(Flux, false, size->Contour, version);
            writeVectTable(Flux, false, size->Internes, version);
            writeLiensTable(Flux, Drawing, size->Liens, version);
            writeTextesTable(Flux, size->Textes, version);
        } else if (q == 1) {
            // Readers of the first size always find a contour here, even one the
            // pattern gives.
            index->index(kIndexContour, bodyPosition(Flux));
            // With neither a contour of its own nor a pattern to compute one from, the first size
            // cannot be written.
            if (piece->Premier_Gabarit == nullptr)
                KIV_FAIL("Unexpected error:cannot write this piece complement.");
            short err = 0;
            CDbVecteursObjectTable* computed
                = Contour_Piece_Grandeur_Du_Gabarit(piece->Premier_Gabarit, grading, 1, &err);
            // A failed computation may still have produced a list, so it is destroyed before the
            // error is raised.
            if (err != 0 || computed == nullptr) {
                Detruire_Liste_De_Vecteurs(&computed);
                KIV_FAIL("Unexpected error:cannot write this piece complement.");
            }
            // The computed list is held by a plain pointer, so a throwing write must destroy it
            // here; the bare throw passes the original exception on.
            try {
                writeVectTable(Flux, false, computed, version);
            } catch (...) {
                Detruire_Liste_De_Vecteurs(&computed);
                throw;
            }
            Detruire_Liste_De_Vecteurs(&computed);
        }
    }
}

// Fills a piece whose sizes and blocking already exist. Every version test guards a field that is
// absent from other files; a wrong one shifts all that follows.
void CMarkerDirectReader::readPieceObject(CDbPieceObject* piece, short sizeCount, short realSizeCount, short layerCount)
{
    KIV_ASSERT(piece != nullptr && Drawing != nullptr && piece->Get_Valeur_Blocking_Piece() != nullptr);
    KIV_ASSERT(sizeCount <= piece->Get_Nombre_De_Grandeurs_Piece());
    short const version = Version;

    piece->Set_No_Style_Piece(Lire_Entier_Exige(Flux));
    // The fabric number is stepped over, not used: it is the short that writePieces puts after the
    // style number.
    if (version >= kFabricNumberVersion) {
        skipBytes(Flux, 2);
        Exiger_Flux(Flux);
    }
    if (version >= kPatternGroupVersion) {
        // A style number outside the table is a damaged file, never an index.
        CDbStyleObject const* style = Drawing->Avoir_Style(short(piece->Get_No_Style_Piece() - 1));
        piece->Read(style->Get_Grading_Style(), style->Get_Style_Name(), Flux, version, nullptr, nullptr, nullptr, true,
                    nullptr);
        Exiger_Flux(Flux);
        piece->Mettre_Strings_KIV_Piece_Info();
    } else {
        readOldPieceSettings(*piece, Flux, version);
    }

    // Up to version 269 nothing is stored for the blocking, and the piece keeps the one it has.
    if (version > kBlockingAfter)
        readBlocking(*piece->Get_Valeur_Blocking_Piece(), Flux, version);
    // The version must be tested first, since readFlag consumes a field: in the other order an
    // older file would lose one that belongs to the next record.
    if (version > kOldBlockingUpTo && readFlag(Flux)) {
        std::unique_ptr<CDbLinkedBlockObject> linked(new CDbLinkedBlockObject());
        linked->read(Flux, version);
        Exiger_Flux(Flux);
        // Taken only after the new block was read whole. The old block is freed at the end of this
        // scope, when the piece already points to the new one.
        std::unique_ptr<CDbLinkedBlockObject> previous(piece->Get_Linked_Block_Piece());
        piece->Set_Linked_Block_Piece(linked.release());
    }
    // This flag is older than the linked block's: in a version 300 file it comes directly after
    // the blocking.
    if (version > kBlockingAfter && readFlag(Flux)) {
        std::unique_ptr<CDbCutDownObject> previous(piece->Get_Cut_Down_Piece());
        piece->Set_Cut_Down_Piece(readCutDown(Flux));
    }

    for (short q = 1; q <= sizeCount; ++q) {
        CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(q);
        KIV_ASSERT(size != nullptr);
        size->No_Grandeur = Lire_Entier_Exige(Flux);
        bool const real = q <= realSizeCount;
        // Derived sizes of files up to version 269 have neither Valeur_CD nor a cut-down position,
        // so their quantities follow the size number directly.
        if (!real && version > kBlockingAfter) {
            size->Valeur_CD = Lire_Entier_Exige(Flux);
            if (readFlag(Flux)) {
                std::unique_ptr<CDbCutDownObject> previous(size->Pos_Cut_Down);
                size->Pos_Cut_Down = readCutDown(Flux);
            }
        }
        for (short layer = 1; layer <= layerCount; ++layer) {
            piece->Set_Qte_Piece_Grandeur_Layer(q, false, layer, Lire_Entier_Exige(Flux));
            piece->Set_Qte_Piece_Grandeur_Layer(q, true, layer, Lire_Entier_Exige(Flux));
        }
        Rect_Reel rect;
        readRectCM(Flux, &rect);
        Exiger_Flux(Flux);
        // The rectangle is read into a local and refused if any side is infinite or not a number,
        // before the size's own rectangle changes.
        if (!std::isfinite(rect.Bas) || !std::isfinite(rect.Gauche) || !std::isfinite(rect.Haut)
            || !std::isfinite(rect.Droite))
            Refuser_Lecture();
        Copier_Rect_Tel_Quel(size->Rect_Englobant, rect);
        size->Aire = Lire_Reel_Fini(Flux);
        if (!real)
            continue;

        // Before version 390 no flag is stored and every real size has its lists; the short
        // circuit keeps readFlag from consuming the first field of the contour.
        bool const ownContour = version < kPatternGroupVersion || readFlag(Flux);
        if (ownContour) {
            // Held by a scratch record until the four lists are read and checked.
            CDbPieceGrandeurObject lists;
            CDbVecteursObjectTable::readPieceGrandeur(Flux, version, false, &lists.Contour);
            CDbVecteursObjectTable::readPieceGrandeur(Flux, version, false, &lists.Internes);
            CDbLiensObjectTable::readPieceGrandeur(*Drawing, Flux, version, &lists.Liens);
            // Older files store no texts; the size then gets an empty list, not a null one.
            if (version > kBlockingAfter) {
                readAndCreateTextList(Flux, version, &lists.Textes);
                Exiger_Flux(Flux);
                Exiger_Trouve(lists.Textes);
            } else {
                lists.Textes = Nouvelle_Liste_De_N_Textes(0);
            }
            // A link end must name a point of the contour or internal list just read, so this
            // check needs all three lists.
            if (!Extremites_Liens_Valides(lists.Liens, lists.Contour, lists.Internes))
                Refuser_Lecture();
            // Links of files up to version 194 are reworked while the scratch record still holds
            // them, so a failure leaves the size's own lists as they were.
            if (version <= kNoTextListUpTo) {
                short code = 0;
                Optimiser_Liste_De_Liens(lists.Contour, lists.Internes, lists.Liens, &code);
                if (code != 0)
                    KIV_FAIL("Unexpected error:cannot read this piece.");
            }
            // Exchanging rather than assigning hands the size's former lists to the scratch record
            // instead of losing their pointers.
            std::swap(size->Contour, lists.Contour);
            std::swap(size->Internes, lists.Internes);
            std::swap(size->Liens, lists.Liens);
            std::swap(size->Textes, lists.Textes);
        } else if (q == 1) {
            // The contour the pattern gives, written for readers that need one.
            CDbVecteursObjectTable* computed = nullptr;
            // Read only to move the stream past it, then destroyed. The size keeps no contour of
            // its own, so its outline still comes from the pattern.
            CDbVecteursObjectTable::readPieceGrandeur(Flux, version, false, &computed);
            Detruire_Liste_De_Vecteurs(&computed);
        }
    }

    if (version > kSectionsAfter) {
        piece->ReadSections(Flux);
        Exiger_Flux(Flux);
    }
    // Conversion comes last because it works on the whole piece, once its settings and all its
    // sizes are in place.
    if (version < kPatternGroupVersion) {
        short err = 0;
        Convert_Vieille_Piece_Mk(piece, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error:cannot read this piece.");
    }
}

} // namespace KivSystem
