/*
 * Searches a list of marker files for ones that resemble the open marker. For each file the
 * decrypted bytes go to Juger_Candidat_Ressemblance, which reads only what it needs through the
 * file's index table and stops at the first test that fails: fabric, layer, pieces, then styles or
 * placed groups. The steps share one table of fabric-files, owned by the candidate's record, and
 * each step fills in what the next one reads, so their order is fixed. Records that pass go into a
 * bounded list, and the search ends early once the front of that list is good enough.
 */
#include "Laybook/update/SimilarMarkerSearch.h"
#include "Laybook/update/SimilarMarkerSearch_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/DbCommunReference.h"
#include "Laybook/update/PieceResemblance.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

namespace KivSystem {

namespace {

// Index table kinds read by the search.
constexpr short kRechercheStyle = 4;
// The number of entries of this kind is taken as the number of fabrics in the file, and entry i
// belongs to fabric i + 1.
constexpr short kRechercheLargeurTissu = 6;
constexpr short kRecherchePliTissu = 8;
// A record of this kind starts with five values read in a row: fabric, layer number, pieces to
// place, pieces placed and occupied length. The width, area and group lists of the layer kinds are
// read at the same entry number.
constexpr short kRechercheEnteteLayer = 12;
constexpr short kRechercheLargeurLayer = 13;
constexpr short kRechercheAireLayer = 14;
constexpr short kRechercheGroupesLayer = 15;
constexpr short kRechercheStylePiece = 16;
constexpr short kRechercheTissuPiece = 17;
// The length of this list sets the number of pieces. The other piece kinds are read at the same
// entry number, so entry i of each must describe the same piece.
constexpr short kRecherchePieces = 18;
constexpr short kRechercheInfoPiece = 24;
constexpr short kRechercheFlagInfoPiece = 25;
constexpr short kRechercheNbGrandeurs = 27;
constexpr short kRechercheRectPiece = 28;
constexpr short kRechercheAirePiece = 29;
constexpr short kRechercheContourPiece = 30;

// A strict opening needs a version above this one, so 349 itself is refused; the other opening
// accepts 270 itself.
constexpr short kRechercheVersionStricte = 349;
constexpr short kRechercheVersionMinimale = 270;
// Layer widths are stored per layer from this version on.
constexpr short kRechercheVersionLargeurLayer = 390;
constexpr short kRechercheErreurTableIndex = 4309;
// Raised when the retained list counts as full but one of the slots compared is empty.
constexpr short kRechercheErreurComparaison = 57522;

// Fold modes of folded fabrics must agree to the stored precision; plain fabrics
// within two inches of the length unit's inch (2.5396825396825 cm).
constexpr double kRechercheTolerancePlie = 0.00006;
constexpr double kRechercheToleranceOuvert = 5.0793650794;
// A layer whose occupied length does not exceed this counts as having nothing placed.
constexpr double kRechercheLongueurNulle = 0.00006;
// The most candidates the search keeps.
constexpr short kRechercheRetenusMax = 10;
// Stricter than the 0.7 that makes a candidate comparable: a mean of 0.75 is retained, but does
// not end the search.
constexpr double kRechercheMoyenneAcceptee = 0.8;
constexpr double kRechercheSimilariteMinimale = 0.7;
constexpr double kRechercheSimilariteMaximale = 1.0;
// A candidate's fabric may be this much wider than the marker's.
constexpr double kRechercheLargeurEnPlus = 0.1;
// The least a group record takes.
constexpr qint64 kRechercheOctetsGroupe = 2;

// Gives up the current candidate, not the search: Juger_Candidat_Ressemblance turns the refusal
// into a null record.
[[noreturn]] void Recherche_Refuser()
{
    throw t_Exception_IO(0);
}

// A record reader's own refusal, whatever its kind, is the candidate's damage.
template <class Read>
void Recherche_Lire_Enregistrement(Read const& read)
{
    throughReaderDoor(read, [](ReadingRefusal const&) { Recherche_Refuser(); });
}

// QDataStream reports a short read through its status and does not throw by itself. Without this
// check a truncated file would deliver zeros as if they were data.
void Recherche_Exiger_Flux(QDataStream const& stream)
{
    if (stream.status() != QDataStream::Ok)
        Recherche_Refuser();
}

// Seeks to a recorded position, which must lie inside the candidate's bytes.
void Recherche_Aller(QDataStream& stream, long position)
{
    QIODevice* device = stream.device();
    KIV_ASSERT(device != nullptr);
    // A position equal to the size is refused as well, as no byte is left to read there.
    if (position < 0 || position >= device->size() || !device->seek(position))
        Recherche_Refuser();
}

// Loops take their length from one kind and use the same entry number for others. The lists may
// differ in length in a damaged file, so the entry is checked against its own list.
long Recherche_Position(t_Table_Index* index, short kind, int entry)
{
    QList<long> const& positions = index->liste(kind);
    if (entry < 0 || entry >= positions.size())
        Recherche_Refuser();
    return positions.at(entry);
}

qint16 Recherche_Court(QDataStream& stream)
{
    qint16 value = 0;
    stream >> value;
    Recherche_Exiger_Flux(stream);
    return value;
}

// A stored float; one that is not finite would spread through every measure.
double Recherche_Reel(QDataStream& stream)
{
    float value = 0.0f;
    stream >> value;
    Recherche_Exiger_Flux(stream);
    if (!std::isfinite(value))
        Recherche_Refuser();
    return double(value);
}

// Moves the stream, as does the version for floats. Values that follow each other in one record
// must be read before the next call to either.
qint16 Recherche_Court_A(QDataStream& stream, t_Table_Index* index, short kind, int entry)
{
    Recherche_Aller(stream, Recherche_Position(index, kind, entry));
    return Recherche_Court(stream);
}

double Recherche_Reel_A(QDataStream& stream, t_Table_Index* index, short kind, int entry)
{
    Recherche_Aller(stream, Recherche_Position(index, kind, entry));
    return Recherche_Reel(stream);
}

// The document layer count of the file; the fabric-files' layer lists are sized by it.
short Recherche_Nombre_Layers(QDataStream& stream, t_Table_Index* index)
{
    // The count is checked to be at least 1 because the layer numbers of the records are tested
    // against it.
    Recherche_Aller(stream, LIB_Get_Index_Nombre_De_Layers_Table_Index(&index));
    short const layers = Recherche_Court(stream);
    if (layers < 1)
        Recherche_Refuser();
    return layers;
}

// The active layer and the current fabric of the open document.
struct Recherche_Courant
{
    CDbTissusObject* Tissu = nullptr;
    double Largeur = 0.0;
    short Pli = 0;
};

// Reads the open document, not the candidate, so a failure here is raised as a fatal error with
// the caller's text and ends the search.
Recherche_Courant Recherche_Tissu_Courant(CDbMarkerDrawing* drawing, char const* failure)
{
    KIV_ASSERT(drawing != nullptr);
    short error = 0;
    short layer = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(&error, &layer);
    if (error != 0)
        KIV_FAIL(failure);
    Recherche_Courant courant;
    courant.Tissu = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(courant.Tissu != nullptr);
    courant.Largeur = courant.Tissu->Get_Largeur_Layer_Tissu(layer);
    courant.Pli = courant.Tissu->Mode_Pli;
    return courant;
}

bool Recherche_Largeurs_Compatibles(short fold, double difference)
{
    // Any fold mode other than 0 takes the tight limit: a difference of 3 passes for plain fabric
    // and fails for folded fabric.
    return difference <= (fold != 0 ? kRechercheTolerancePlie : kRechercheToleranceOuvert);
}

// The layer a kind-12 record names, its fabric-file's layer list made on first use. A
// well-formed file holds one record per fabric and document layer: lists are made only
// while the records can fill them, so a hostile count allocates nothing more.
CDbLayerTissu& Recherche_Layer_Enregistre(CDbTissuFileObjectTable* table, short fabric, short layers, short layer,
                                          long* budget)
{
    CDbTissuFileObject* fabricFile = table->Get_Tissu_File(static_cast<short>(fabric - 1));
    if (fabricFile == nullptr)
        Recherche_Refuser();
    if (fabricFile->Layers == nullptr) {
        // The budget starts as the number of layer records. With 6 records and 3 layers, two
        // fabrics can get a list of 3 layers each, and a third is refused.
        if (*budget < layers)
            Recherche_Refuser();
        *budget -= layers;
    }
    // The fabric goes in as numbered in the file, from 1, but the layer from 0.
    return table->Get_Layer_Tissu_File(fabric, layers, static_cast<short>(layer - 1));
}

// The first-slot test of the retained list.
bool Recherche_Accepte(CDbMarkerDrawing* drawing, Criteres_File_Data* record)
{
    Recherche_Courant const courant
        = Recherche_Tissu_Courant(drawing, "Unexpected error:this file is not the standard of perfection.");
    if (record == nullptr || record->Tissus_File == nullptr)
        return false;
    // The style pairing is tested here too: a result of 0 means that no pairing was found.
    if (record->Coefficient_Moyen < kRechercheMoyenneAcceptee || record->Meilleur_Tissu_File < 1
        || record->Meilleur_Tissu_File > record->Get_Nb_Tissu_File() || record->Resultat_Jumelage == 0)
        return false;
    CDbTissuFileObject* best = record->Tissus_File->Get_Tissu_File(static_cast<short>(record->Meilleur_Tissu_File - 1));
    if (best == nullptr)
        return false;
    double fw = best->Code_Largeur;
    if (!best->Largeur_Tissu_File_Code_Est_Unique())
        best->Retourne_Largeur_File_Plus_Proche(false, courant.Largeur, &fw);
    // Only a wider candidate can fail: against a marker width of 150, a width of 150.05 passes,
    // 150.2 fails, and 140 passes this test.
    if (courant.Largeur < fw && fw - courant.Largeur > kRechercheLargeurEnPlus)
        return false;
    // These counts also feed the weighing in Avantages_Accumules_Tissu_File. Made equal, they turn
    // both count terms infinite, and Recherche_Retenir replaces a slot only for a strictly greater
    // advantage.
    best->Petites_Pieces_Fichier = 0;
    best->Petites_Pieces_Document = 0;
    best->Grandes_Pieces_Document = best->Grandes_Pieces_Fichier;
    if (!best->A_Une_Liste_Ressemblances_Pieces())
        return false;
    short const count = best->Get_Nb_Ressemblances_Pieces();
    short missing = 0;
    // Starts one past the last entry, so a list without a missing partner reads as if the gap came
    // after all the pieces.
    short lastMissing = static_cast<short>(count + 1);
    for (short i = 0; i < count; ++i) {
        if (best->Get_Index_Piece_Associee_Ressemblances_Pieces(i) == 0) {
            ++missing;
            lastMissing = static_cast<short>(i + 1);
            continue;
        }
        double const similarity = best->Get_Coefficient_Ressemblances_Pieces(i);
        if (similarity < kRechercheSimilariteMinimale || similarity > kRechercheSimilariteMaximale)
            return false;
    }
    // At most one marker piece may lack a partner, and it must come after the large ones. With 5
    // pieces and 3 large ones, a gap at entry 4 passes, while a gap at entry 2 fails.
    return missing <= 1 && lastMissing > best->Grandes_Pieces_Fichier;
}

// Weighs a record by its best fabric-file; a record without a usable one weighs 0.
double Recherche_Avantage(CDbMarkerDrawing* drawing, CDbTissusObject* current, Criteres_File_Data* record)
{
    CDbTissuFileObject* best = nullptr;
    if (record->Tissus_File != nullptr && record->Meilleur_Tissu_File >= 1
        && record->Meilleur_Tissu_File <= record->Get_Nb_Tissu_File())
        best = record->Tissus_File->Get_Tissu_File(static_cast<short>(record->Meilleur_Tissu_File - 1));
    if (best == nullptr)
        return 0.0;
    short error = 0;
    double advantage = 0.0;
    Avantages_Accumules_Tissu_File(drawing, current, record, best, &error, &advantage);
    if (error != 0)
        KIV_FAIL("Unexpected error:fail to compare to other documents.");
    return advantage;
}

// Puts the record into the retained list, or lets it go (it is destroyed unless a slot
// took it).
void Recherche_Retenir(CDbMarkerDrawing* drawing, Liste_De_Criteres_Fichiers_Data* retained,
                       std::unique_ptr<Criteres_File_Data> record)
{
    if (retained->Get_Nombre_Fichiers_Retenus() < kRechercheRetenusMax) {
        for (Criteres_File_Data*& slot : *retained) {
            // The first empty slot takes ownership. After release() the local pointer is null,
            // which is how the lines below tell that the record was placed.
            if (slot == nullptr) {
                slot = record.release();
                break;
            }
        }
        // A list with fewer than ten slots can be full here without having reached the maximum;
        // the record is then destroyed on return.
        if (record != nullptr)
            return;
        // Sorting follows each insertion, because the acceptance test looks only at the front
        // slot.
        retained->ShellSort_File_Selon_Parametre(false);
        return;
    }
    CDbTissusObject* const current = drawing->Avoir_Tissu_Courant();
    // Only the slots the search fills: a longer list's further slots stay empty.
    std::size_t const walked = std::min<std::size_t>(retained->size(), kRechercheRetenusMax);
    for (std::size_t i = 0; i < walked; ++i) {
        Criteres_File_Data* slot = (*retained)[i];
        short error = slot == nullptr ? kRechercheErreurComparaison : short(0);
        if (error != 0)
            KIV_FAIL("Unexpected error:fail to compare to other documents.");
        double const candidate = Recherche_Avantage(drawing, current, record.get());
        double const held = Recherche_Avantage(drawing, current, slot);
        // The first slot that weighs strictly less is replaced, and a tie keeps the held record.
        // Both weights are worked out from the records each time, as they are not stored.
        if (candidate > held) {
            // The slot keeps its pointer and takes the candidate's contents. The displaced
            // contents end up in the local record and are destroyed with it.
            Echanger_Criteres_File_Infos(slot, record.get(), &error);
            if (error != 0)
                KIV_FAIL("Unexpected error:fail to compare to other documents.");
            // No new sort: the exchanged slot keeps its place.
            break;
        }
    }
}

} // namespace

// ---- Steps ----

void Lire_Table_Des_Index(QDataStream& stream, t_Table_Index* table)
{
    KIV_ASSERT(table != nullptr && stream.device() != nullptr);
    QIODevice* device = stream.device();
    qint64 const size = device->size();
    // The last four bytes of the file hold the position of the index table. A file shorter than
    // that, or a position of 0 or past the end, is reported with the index table's own error code.
    if (size < 4 || !device->seek(size - 4))
        throw t_Exception_IO(kRechercheErreurTableIndex);
    qint32 position = 0;
    stream >> position;
    if (stream.status() != QDataStream::Ok || position <= 0 || position >= size || !device->seek(position))
        throw t_Exception_IO(kRechercheErreurTableIndex);
    // The table reader finds the table from the last four bytes itself.
    table->read(stream);
    Recherche_Exiger_Flux(stream);
}

bool Ouvrir_Fichier_et_Remplir_Table_des_Index(QDataStream& stream, bool strict, t_Table_Index* table,
                                               short* version)
{
    KIV_ASSERT(version != nullptr && stream.device() != nullptr);
    // The file begins with its version as a 16-bit number. An unsuitable version gives false,
    // whereas a damaged index table throws.
    if (!stream.device()->seek(0))
        return false;
    qint16 read = 0;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return false;
    *version = read;
    if (strict ? read <= kRechercheVersionStricte : read < kRechercheVersionMinimale)
        return false;
    stream.device()->seek(0);
    Lire_Table_Des_Index(stream, table);
    return true;
}

void Recherche_Avancee_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, t_Table_Index* index, QDataStream& stream,
                                                 CDbTissuFileObjectTable** table, bool* found, bool* singleWidth)
{
    KIV_ASSERT(index != nullptr && table != nullptr && found != nullptr && singleWidth != nullptr);
    *found = false;
    Recherche_Courant const courant = Recherche_Tissu_Courant(drawing, "Unexpected error:invalid layers.");
    *table = new CDbTissuFileObjectTable();
    // Every fabric of the file gets an entry, matching or not, so that fabric number n in later
    // records is always found at place n - 1.
    int const fabrics = index->liste(kRechercheLargeurTissu).size();
    for (int i = 0; i < fabrics; ++i) {
        // In the table at once: it goes with the table whatever the reads do.
        auto* fabricFile = new CDbTissuFileObject();
        (*table)->push_back(fabricFile);
        double const width = Recherche_Reel_A(stream, index, kRechercheLargeurTissu, i);
        double difference = 0.0;
        *singleWidth = Largeur_Code_Est_Unique(width);
        // A code that is not one plain width has no width to compare yet. The difference stays 0,
        // the fold mode alone decides, and the widths are compared when the layers are read.
        if (*singleWidth)
            difference = std::fabs(width - courant.Largeur);
        short const fold = Recherche_Court_A(stream, index, kRecherchePliTissu, i);
        if (fold == courant.Pli && Recherche_Largeurs_Compatibles(fold, difference)) {
            fabricFile->Code_Largeur = width;
            fabricFile->Mode_Pli = fold;
            *found = true;
        }
    }
}

void Recherche_Avancee_Layer_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, bool singleWidth,
                                                       CDbTissuFileObjectTable* table, t_Table_Index* index,
                                                       QDataStream& stream, short version, bool* found)
{
    KIV_ASSERT(table != nullptr && index != nullptr && found != nullptr);
    *found = false;
    short const layers = Recherche_Nombre_Layers(stream, index);
    int const records = index->liste(kRechercheEnteteLayer).size();
    // Shared by all records of the file, so the limit covers the layer lists of all fabrics
    // together.
    long budget = records;
    for (int i = 0; i < records; ++i) {
        Recherche_Aller(stream, Recherche_Position(index, kRechercheEnteteLayer, i));
        short const fabric = Recherche_Court(stream);
        short const number = Recherche_Court(stream);
        // Checked before the number is used as a place in the layer list.
        if (number < 1 || number > layers)
            Recherche_Refuser();
        CDbLayerTissu& layer = Recherche_Layer_Enregistre(table, fabric, layers, number, &budget);
        // These three values follow the fabric and the layer number in the same record. They must
        // be read before the width and area below, which move the stream elsewhere.
        layer.Nb_Pieces_A_Placer = Recherche_Court(stream);
        layer.Nb_Pieces_Placees = Recherche_Court(stream);
        layer.Longueur_Occupee = Recherche_Reel(stream);
        // Older files have no width per layer, so the fabric's width code stands in for it.
        if (version < kRechercheVersionLargeurLayer)
            layer.Largeur = table->Get_Tissu_File(static_cast<short>(fabric - 1))->Code_Largeur;
        else
            layer.Largeur = Recherche_Reel_A(stream, index, kRechercheLargeurLayer, i);
        layer.Aire_Placee = Recherche_Reel_A(stream, index, kRechercheAireLayer, i);
        if (layer.Longueur_Occupee <= kRechercheLongueurNulle)
            continue;
        if (singleWidth) {
            *found = true;
            continue;
        }
        Recherche_Courant const courant = Recherche_Tissu_Courant(drawing, "Unexpected error:invalid layers.");
        if (std::fabs(layer.Largeur - courant.Largeur) <= kRechercheToleranceOuvert) {
            *found = true;
        } else {
            // The layer stays in the list, because places are layer numbers, but its placement is
            // wiped so that it counts as empty. The number of pieces to place is left as read.
            layer.Longueur_Occupee = 0.0;
            layer.Aire_Placee = 0.0;
            layer.Nb_Pieces_Placees = 0;
        }
    }
}

// Repeats the fabric test for one piece's fabric, this time with the nearest stored width when the
// code is not one plain width. It therefore needs the layers to have been read. A fabric number
// without an entry gives false.
bool Le_Tissu_Est_Valide(CDbMarkerDrawing* drawing, short fabricNumber, CDbTissuFileObjectTable* table)
{
    KIV_ASSERT(table != nullptr);
    Recherche_Courant const courant = Recherche_Tissu_Courant(drawing, "Unexpected error:invalid layers.");
    CDbTissuFileObject* fabricFile = table->Get_Tissu_File(static_cast<short>(fabricNumber - 1));
    if (fabricFile == nullptr)
        return false;
    double fw = fabricFile->Code_Largeur;
    if (!fabricFile->Largeur_Tissu_File_Code_Est_Unique())
        fabricFile->Retourne_Largeur_File_Plus_Proche(true, courant.Largeur, &fw);
    // A fabric that did not match keeps fold mode -1, which no fabric has.
    return fabricFile->Mode_Pli == courant.Pli
        && Recherche_Largeurs_Compatibles(courant.Pli, std::fabs(fw - courant.Largeur));
}

void Lecture_Des_Pieces_Dans_File(CDbMarkerDrawing* drawing, CDbTissuFileObjectTable* table, t_Table_Index* index,
                                  QDataStream& stream, short version)
{
    KIV_ASSERT(table != nullptr && index != nullptr);
    int const pieces = index->liste(kRecherchePieces).size();
    for (int i = 0; i < pieces; ++i) {
        // Held by the unique_ptr until the fabric-file takes it, so a skipped or refused piece is
        // freed without further steps.
        auto piece = std::make_unique<CDbPieceFileObject>();
        short const style = Recherche_Court_A(stream, index, kRechercheStylePiece, i);
        short const fabric = Recherche_Court_A(stream, index, kRechercheTissuPiece, i);
        // Tested before the outline is read, so pieces of other fabrics cost only two short reads.
        if (!Le_Tissu_Est_Valide(drawing, fabric, table))
            continue;
        piece->No_Style = style;
        piece->Index_Tissu = fabric;
        Recherche_Aller(stream, Recherche_Position(index, kRechercheRectPiece, i));
        Recherche_Lire_Enregistrement([&] { readRectCM(stream, &piece->Rect); });
        Recherche_Exiger_Flux(stream);
        piece->Aire = Recherche_Reel_A(stream, index, kRechercheAirePiece, i);
        Recherche_Aller(stream, Recherche_Position(index, kRechercheContourPiece, i));
        piece->Contour = new CDbVecteursObjectTable();
        Recherche_Lire_Enregistrement([&] { piece->Contour->read(stream, version, false); });
        Recherche_Exiger_Flux(stream);
        // Shapes are measured from their points: a contour without any is damage.
        if (piece->Contour->Get_Nb_Points() < 1)
            Recherche_Refuser();
        piece->Quantite = Recherche_Court_A(stream, index, kRechercheInfoPiece, i);
        piece->Simple = Recherche_Court_A(stream, index, kRechercheFlagInfoPiece, i) != 0;
        piece->Nb_Grandeurs = Recherche_Court_A(stream, index, kRechercheNbGrandeurs, i);
        // Ownership passes only here, after every field has been read; a fabric-file does not
        // receive a half-read piece.
        table->Get_Tissu_File(static_cast<short>(fabric - 1))->Ajoute_Une_Piece_File(piece.release());
    }
}

void Lecture_Des_Styles_File(QDataStream& stream, short version, t_Table_Index* index, short count, short layers,
                             CDbStyleObjectTable* styles)
{
    KIV_ASSERT(styles != nullptr && index != nullptr);
    for (short i = 0; i < count; ++i) {
        Recherche_Aller(stream, Recherche_Position(index, kRechercheStyle, i));
        // Stays null until the reader sets it. The unique_ptr takes it over before the stream
        // check, so a style that was read from a failing stream is still freed.
        CDbStyleObject* style = nullptr;
        Recherche_Lire_Enregistrement(
            [&] { CDbMarkerDirectServices::readStyleObject(&style, stream, 0, layers, version); });
        std::unique_ptr<CDbStyleObject> read(style);
        Recherche_Exiger_Flux(stream);
        styles->Ajoute_Un_Style(read.release());
    }
}

void Recherche_Avancee_Style_Similaire_Dans_File(CDbMarkerDrawing* drawing, CDbTissuFileObjectTable* table,
                                                 short fabricNumber, t_Table_Index* index, QDataStream& stream,
                                                 short version, short* result)
{
    KIV_ASSERT(index != nullptr && result != nullptr);
    short const layers = Recherche_Nombre_Layers(stream, index);
    // The candidate's styles live only for this pairing and go when the function returns.
    CDbStyleObjectTable styles;
    int const count = index->liste(kRechercheStyle).size();
    Lecture_Des_Styles_File(stream, version, index, static_cast<short>(count), layers, &styles);
    short error = 0;
    // The result is written through the caller's variable. A 0 there sends the judge on to compare
    // the placed groups.
    DbCommunReference::Jumelage_Des_Styles_A_Placer(drawing, &styles, nullptr, table, fabricNumber, nullptr, layers,
                                                    &error, result);
    if (error != 0)
        KIV_FAIL("Unexpected error:invalid styles.");
}

void Recherche_Avancee_Groupes_Layer_Tissu_Similaire_Dans_File(CDbMarkerDrawing* drawing, short fabricNumber,
                                                               CDbTissuFileObjectTable* table, t_Table_Index* index,
                                                               QDataStream& stream, short version, short* result)
{
    KIV_ASSERT(index != nullptr && result != nullptr && table != nullptr);
    *result = 0;
    short const layers = Recherche_Nombre_Layers(stream, index);
    int const records = index->liste(kRechercheEnteteLayer).size();
    for (int i = 0; i < records; ++i) {
        Recherche_Aller(stream, Recherche_Position(index, kRechercheEnteteLayer, i));
        short const fabric = Recherche_Court(stream);
        short const number = Recherche_Court(stream);
        // Layer numbers were tested against the same count when the layers were read, and a bad
        // one refused the candidate there. One that turns up here is therefore treated as fatal.
        if (number < 1 || number > layers)
            KIV_FAIL("Invalid Document layers.");
        if (fabric != fabricNumber)
            continue;
        CDbTissuFileObject* fabricFile = table->Get_Tissu_File(static_cast<short>(fabric - 1));
        // A file whose layer records never named this fabric.
        if (fabricFile == nullptr || fabricFile->Layers == nullptr)
            Recherche_Refuser();
        // The fabric-files are numbered from 0 here.
        CDbLayerTissu& layer
            = table->Get_Layer_Tissu_Existant_File(static_cast<short>(fabric - 1), static_cast<short>(number - 1));
        short const groups = Recherche_Court_A(stream, index, kRechercheGroupesLayer, i);
        // The count is held against the bytes left before anything is allocated: 1000 groups need
        // at least 2000 bytes.
        if (groups < 0 || !streamCanHold(stream, groups, kRechercheOctetsGroupe))
            Recherche_Refuser();
        layer.Set_GrPolys_Places_Layer_File(nullptr);
        CDbGrPolysObject* last = nullptr;
        for (short g = 0; g < groups; ++g) {
            // Hung before it is read: a refused group goes with the layer.
            auto* group = new CDbGrPolysObject();
            (last == nullptr ? layer.Groupes_Places : last->Suivant) = group;
            group->Precedent = last;
            last = group;
            Recherche_Lire_Enregistrement([&] { group->read(stream, version, nullptr, nullptr, fabricFile, number); });
            Recherche_Exiger_Flux(stream);
        }
        // Must follow the last group, as the blocks are made from the placed groups. The pairing
        // after the loop reads only these blocks.
        Recherche_Lire_Enregistrement([&] { layer.Creer_Blocs_Tissus_File(fabricFile); });
    }
    short error = 0;
    Jumelage_Des_Styles_Blocs_A_Placer(drawing, nullptr, table, fabricNumber, nullptr, layers, &error, result);
    if (error != 0)
        KIV_FAIL("Unexpected error.");
}

// ---- One candidate ----

std::unique_ptr<Criteres_File_Data> Juger_Candidat_Ressemblance(CDbMarkerDrawing* drawing,
                                                                CDbPiecesObjectTable* pieces, QIODevice* body,
                                                                short position)
{
    KIV_ASSERT(drawing != nullptr && body != nullptr);
    QDataStream stream(body);
    // Must come before the first read, since it sets how the stream decodes the file's values.
    setupRecordStream(stream);
    const auto judge = [&]() -> std::unique_ptr<Criteres_File_Data> {
        t_Table_Index index;
        short version = 0;
        if (!Ouvrir_Fichier_et_Remplir_Table_des_Index(stream, true, &index, &version))
            return nullptr;
        auto record = std::make_unique<Criteres_File_Data>();
        CDbTissuFileObjectTable* table = nullptr;
        bool found = false;
        bool singleWidth = false;
        // The table is created inside the call and can exist even when the call throws. Handing it
        // to the record on both ways out gives it an owner, so it is freed with the record.
        try {
            Recherche_Avancee_Tissu_Similaire_Dans_File(drawing, &index, stream, &table, &found, &singleWidth);
        } catch (...) {
            record->Set_Liste_De_Tissu_File(table);
            throw;
        }
        record->Set_Liste_De_Tissu_File(table);
        if (!found)
            return nullptr;
        // Replaces the fabric step's answer: a fitting fabric alone is not enough, some layer must
        // also have pieces placed at a fitting width.
        Recherche_Avancee_Layer_Tissu_Similaire_Dans_File(drawing, singleWidth, table, &index, stream, version, &found);
        if (!found)
            return nullptr;
        Lecture_Des_Pieces_Dans_File(drawing, table, &index, stream, version);
        bool ok = false;
        Traiter_Piece_Plus_Proche(pieces, drawing, record.get(), table, &ok);
        if (!ok)
            return nullptr;
        // Starts at 1 so that a pairing step which leaves it alone does not reject the candidate.
        short result = 1;
        Recherche_Avancee_Style_Similaire_Dans_File(drawing, table, record->Meilleur_Tissu_File, &index, stream,
                                                    version, &result);
        // The groups are the slower test, needing every placed group of the best fabric, so they
        // are read only when the styles did not pair.
        if (result == 0) {
            Recherche_Avancee_Groupes_Layer_Tissu_Similaire_Dans_File(drawing, record->Meilleur_Tissu_File, table,
                                                                      &index, stream, version, &result);
            if (result == 0)
                return nullptr;
        }
        record->Resultat_Jumelage = result;
        // The place in the caller's file list, from 0, which leads from a retained record back to
        // its file.
        record->Position = position;
        record->Version = version;
        return record;
    };
    // A candidate damaged anywhere the judge reads is skipped silently, what was built
    // for it going with the record; the fatal errors of the search speak of the open
    // document and reach the caller.
    return throughReaderDoor(judge, [](ReadingRefusal const& refusal) -> std::unique_ptr<Criteres_File_Data> {
        // The bare throw passes on the exception being handled, so it is valid only while the
        // reader door calls this handler from its catch.
        if (refusal.fatal)
            throw;
        return nullptr;
    });
}

// ---- The search ----

QPair<QString, QString> CDbMarkerDrawing::Recherche_Ressemblance_Interieur_Fichiers(
    CDbPiecesObjectTable* pieces, Liste_De_Criteres_Fichiers_Data* retained,
    QList<QPair<QString, QString>> const& files, bool* found)
{
    KIV_ASSERT(retained != nullptr && found != nullptr);
    *found = false;
    for (int position = 0; position < files.size(); ++position) {
        QPair<QString, QString> const& candidate = files.at(position);
        // A candidate is a marker: it may be as large as any marker, a pattern file's
        // bound would pass over the largest ones.
        QByteArray data;
        // A file that cannot be read or decrypted is passed over, and the search goes on with the
        // next one.
        if (Detail::decryptedFileData(&data, candidate.first, candidate.second, kMarkerFileByteLimit)
            != Detail::UnwrapFailure::None)
            continue;
        // The buffer reads the byte array in place, so the array must outlive it; both live for
        // one turn of the loop.
        QBuffer body(&data);
        body.open(QIODevice::ReadOnly);
        std::unique_ptr<Criteres_File_Data> record
            = Juger_Candidat_Ressemblance(this, pieces, &body, static_cast<short>(position));
        if (record == nullptr)
            continue;
        Recherche_Retenir(this, retained, std::move(record));
        // Tested after each candidate that was judged comparable, so later files are not opened
        // once the front slot is accepted.
        if (!retained->empty() && Recherche_Accepte(this, retained->front()))
            return candidate;
    }
    // An empty pair means that no file ended the search; the retained list may still hold
    // candidates for the caller.
    return QPair<QString, QString>();
}

} // namespace KivSystem
