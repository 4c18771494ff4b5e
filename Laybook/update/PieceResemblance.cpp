/*
 * Measures how well the fabrics of a candidate marker file match the open marker, by piece shapes,
 * widths and size blocks. Traiter_Piece_Plus_Proche drives the shape part: it classes the areas,
 * drops fabric-files whose large count is too far off, finds the nearest piece-file for each
 * marker piece, records the pairing and averages the result. The coefficients in a resemblance
 * list are distances while pairing runs and similarities afterwards, so the conversion must run
 * once per list. Avantages_Accumules_Tissu_File then reads the counts and the mean left by that
 * run. Jumelage_Des_Styles_Blocs_A_Placer works separately and needs the layers' blocks to be
 * built beforehand.
 */
#include "Laybook/update/PieceResemblance.h"
#include "Laybook/update/PieceResemblance_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/StyleLayerSlave.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace KivSystem {

namespace {

// Marks a marker piece without a partner. It lies far beyond 11110, so Ressemblance_Similarite
// turns it into 0 and the unpaired piece pulls the mean down.
constexpr double kRessemblanceAucune = 1e20;
// A later marker piece takes a piece-file from an earlier one only when it is more
// than twice as near.
constexpr double kRessemblanceRapportPrise = 0.5;
// Applies to the mean of a fabric-file, not to single pieces: similarities 1, 0.9 and 0.5 average
// 0.8 and pass, although one piece lies below the limit.
constexpr double kRessemblanceMoyenneMinimale = 0.7;
// Every 45 degrees.
constexpr short kRessemblanceRayons = 8;
constexpr double kRessemblanceEcartLargeurProche = 0.1;
// The value reported for a successful pairing. Callers test it against 0, which means that some
// style found no blocks.
constexpr short kRessemblanceApparie = 6;
// Larger than any size-index difference.
constexpr short kRessemblanceEcartInitial = 5000;

// The contour copies of this file are freed on every way out.
class Ressemblance_Contour
{
public:
    Ressemblance_Contour() = default;
    // A copy would hold the same list pointer, and both destructors would free it.
    Ressemblance_Contour(Ressemblance_Contour const&) = delete;
    Ressemblance_Contour& operator=(Ressemblance_Contour const&) = delete;
    ~Ressemblance_Contour() { Detruire_Liste_De_Vecteurs(&Liste); }

    // Public because the copying functions fill it through its address.
    CDbVecteursObjectTable* Liste = nullptr;
};

Rect_Reel Ressemblance_Rectangle(CDbVecteursObjectTable* contour)
{
    Rect_Reel rect(0.0, 0.0, 0.0, 0.0);
    // Needed as an argument only; its value is not used.
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, contour);
    return rect;
}

// The first size's area, the one the piece chain is sorted by.
bool Ressemblance_Aires(CDbPiecesObjectTable* markerPieces, CDbPiecesFileObjectTable* fileFabricPieces,
                        std::vector<double>* areas)
{
    // The marker's table wins when both tables are given. On a null or sizeless piece the result
    // is false and the vector keeps the areas gathered so far, so a caller must not use them after
    // a failure.
    if (markerPieces != nullptr) {
        for (CDbPieceObject* piece : *markerPieces) {
            if (piece == nullptr || piece->Get_Nombre_De_Grandeurs_Piece() < 1)
                return false;
            areas->push_back(piece->Get_Piece_Grandeur(1)->Aire);
        }
        return true;
    }
    // With neither table the answer is true with no areas, which the classifier reports as 0 large
    // and 0 small pieces.
    if (fileFabricPieces != nullptr) {
        for (CDbPieceFileObject const* piece : *fileFabricPieces) {
            if (piece == nullptr)
                return false;
            areas->push_back(piece->Aire);
        }
    }
    return true;
}

// A zero difference makes the term infinitely good.
double Ressemblance_Terme_Compte(short marker, short candidate)
{
    double const difference = double(marker) - double(candidate);
    // The sign is kept: marker 3 against candidate 5 gives -0.5, while 5 against 3 gives 0.5.
    return difference == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / difference;
}

// Falling straight pieces that meet at their limits, so a small change of distance makes no jump:
// 10 gives 0.9 by either of the first two formulas, 110 gives 0.4, 1110 gives 0.1 and 11110 gives
// 0. The limits and the factors depend on each other and must be changed together.
double Ressemblance_Similarite(double c)
{
    if (c <= 10.0)
        return 1.0 - 0.01 * c;
    if (c <= 110.0)
        return 0.95 - 0.005 * c;
    if (c <= 1110.0)
        return 0.433 - 0.0003 * c;
    if (c <= 11110.0)
        return 0.1111 - 0.00001 * c;
    // Also a distance that is not a number.
    return 0.0;
}

short Ressemblance_Nb_Grandeurs_Bloc(CDbBlockGrandeursObject const& block)
{
    return block.Grandeurs != nullptr ? block.Get_Nb_Grandeurs_Bloc() : short(0);
}

// q is a whole number of the size's bundles; a size without bundles takes nothing.
bool Ressemblance_Multiple_Bundles(int q, short bundles)
{
    // The test for a positive bundle count comes first, as a remainder by zero is undefined.
    // Quantity 6 fits a size with 3 bundles, but not one with 4.
    return bundles > 0 && q % bundles == 0;
}

// The blocks of the fabric-file's layers, in layer order, then block order, that have
// the style and a component list.
std::vector<CDbBlockGrandeursObject*> Ressemblance_Blocs_Du_Style(CDbTissuFileObject const& fabricFile, short style)
{
    // The pointers are borrowed from the fabric-file's layers and hold only while those blocks
    // exist.
    std::vector<CDbBlockGrandeursObject*> blocks;
    if (fabricFile.Layers == nullptr)
        return blocks;
    for (CDbLayerTissu const& layer : *fabricFile.Layers) {
        if (layer.Blocs == nullptr)
            continue;
        for (CDbBlockGrandeursObject* block : *layer.Blocs) {
            if (block != nullptr && block->Style == style && block->Composants != nullptr)
                blocks.push_back(block);
        }
    }
    return blocks;
}

// First pass: every quantity finds a block of one size whose bundles divide it.
bool Ressemblance_Blocs_Une_Grandeur(std::vector<CDbBlockGrandeursObject*> const& blocks,
                                     QVector<int> const& quantities)
{
    int wanted = 0;
    int found = 0;
    for (int p = 1; p <= quantities.size(); ++p) {
        int const q = quantities[p - 1];
        if (q <= 0)
            continue;
        ++wanted;
        // Only whether some block was found counts for the answer, not which one. Nothing is taken
        // off a block, so one block may serve several quantities: with quantities 4, 0 and 6 and a
        // single one-size block of 2 bundles, wanted and found are both 2.
        CDbBlockGrandeursObject const* chosen = nullptr;
        int best = kRessemblanceEcartInitial;
        for (CDbBlockGrandeursObject const* block : blocks) {
            if (Ressemblance_Nb_Grandeurs_Bloc(*block) != 1 || !Ressemblance_Multiple_Bundles(q, block->Get_Nb_Bundles(0)))
                continue;
            int const d = block->Get_Ind_Grandeur(0) - p;
            if (d == 0) {
                chosen = block;
                break;
            }
            if (d < best && best > 0) {
                chosen = block;
                best = d;
            }
        }
        if (chosen != nullptr)
            ++found;
    }
    // Without a positive quantity both counts are 0 and the answer is true;
    // Jumelage_Des_Styles_Blocs_A_Placer passes over such styles before it asks.
    return found == wanted;
}

// Second pass: blocks of several sizes take the quantities off a copy, at most two
// sweeps over the blocks.
bool Ressemblance_Blocs_Plusieurs_Grandeurs(std::vector<CDbBlockGrandeursObject*> const& blocks,
                                            QVector<int> quantities)
{
    // The quantities came in by value, so zeroing them here leaves the caller's list whole. The
    // loop ends early once nothing is left; the limit of two sweeps ends it when no block can take
    // the rest.
    for (int sweep = 0; sweep < 2 && !Liste_Entiers_Sont_Tous_A_Zero(quantities); ++sweep) {
        for (CDbBlockGrandeursObject const* block : blocks) {
            if (Liste_Entiers_Sont_Tous_A_Zero(quantities))
                break;
            short const sizes = Ressemblance_Nb_Grandeurs_Bloc(*block);
            QVector<int> picked;
            for (short c = 0; c < sizes; ++c) {
                int const index = block->Get_Ind_Grandeur(c);
                short const bundles = block->Get_Nb_Bundles(c);
                // A size already picked for this block ends the picking. The list then stays
                // shorter than the block's size count and the block takes nothing.
                if (picked.contains(index))
                    break;
                int chosen = 0;
                int best = kRessemblanceEcartInitial;
                for (int p = 1; p <= quantities.size(); ++p) {
                    int const q = quantities[p - 1];
                    if (q == 0 || !Ressemblance_Multiple_Bundles(q, bundles))
                        continue;
                    // The quantity of the block's own size wins at once over any other that the
                    // bundles divide.
                    if (p == index) {
                        chosen = p;
                        break;
                    }
                    int const d = index - p;
                    if (d < best && best > 0) {
                        chosen = p;
                        best = d;
                    }
                }
                if (chosen == 0)
                    break;
                picked.append(chosen);
            }
            // A block takes its quantities together or not at all, which is why they are zeroed
            // only after every size has found one. With quantities 4 and 6 and a block of size 1
            // with 2 bundles and size 2 with 3 bundles, both are picked and both become 0.
            if (picked.size() != sizes)
                continue;
            for (int p : picked)
                quantities[p - 1] = 0;
        }
    }
    return Liste_Entiers_Sont_Tous_A_Zero(quantities);
}

} // namespace

// ---- Counting ----

void Filtre_Classifier_Pieces_Pour_Comparer(CDbPiecesObjectTable* markerPieces,
                                            CDbPiecesFileObjectTable* fileFabricPieces, short* error, short* large,
                                            short* small)
{
    KIV_ASSERT(error != nullptr && large != nullptr && small != nullptr);
    *error = 0;
    *large = 0;
    *small = 0;
    std::vector<double> areas;
    if (!Ressemblance_Aires(markerPieces, fileFabricPieces, &areas)) {
        *error = kErreurIntrouvable;
        return;
    }
    std::size_t const n = areas.size();
    if (n == 0)
        return;
    // The first area is taken as the largest and the last as the smallest. The tables must
    // therefore arrive sorted by falling area; in another order the threshold and the ratios would
    // mean nothing.
    double const a = areas.front();
    double const c = areas.back();
    double const threshold = 0.1 * a;
    // When even the smallest area reaches the tenth, every piece is large: areas 100, 40 and 12
    // give 3 large and 0 small.
    if (c >= threshold || n == 1) {
        *large = static_cast<short>(n);
        return;
    }
    if (n == 2) {
        *large = 1;
        *small = 1;
        return;
    }
    // With areas 100, 5 and 0.1 the threshold is 10. The 5 misses it, but 5 / 0.1 = 50 is at least
    // 100 / 5 = 20, so it still counts as large: 2 large, 1 small. With a smallest area of 2, the
    // ratio 2.5 stays under 20 and the 5 is small.
    short counted = 0;
    for (double e : areas) {
        // Nearer the largest area than the smallest, in ratio.
        if (e >= threshold || e / c >= a / e)
            ++counted;
    }
    *large = counted;
    *small = static_cast<short>(n - counted);
}

// ---- Nearest shapes ----

void La_Piece_De_Forme_Le_Plus_Proche(CDbMarkerDrawing* drawing, CDbPieceObject* piece,
                                      CDbPiecesFileObjectTable* pieceFiles, short* error, short* index,
                                      double* distance)
{
    KIV_ASSERT(error != nullptr && index != nullptr && distance != nullptr);
    *error = 0;
    *index = 0;
    *distance = kRessemblanceAucune;
    Ressemblance_Contour marker;
    Get_Copie_Liste_Contour_Piece_Grandeur(drawing, nullptr, piece, 1, error, &marker.Liste);
    if (*error != 0)
        return;
    // The copy can come back empty without an error code; that is reported as an error too, so the
    // rectangle below has a contour to work on.
    if (marker.Liste == nullptr) {
        *error = kErreurIntrouvable;
        return;
    }
    if (pieceFiles == nullptr)
        return;
    // One rectangle serves the whole loop, because the marker's contour is the first shape and
    // stays where it is. The piece-file's contour is copied afresh for each comparison.
    Rect_Reel const rect = Ressemblance_Rectangle(marker.Liste);
    for (std::size_t k = 0; k < pieceFiles->size(); ++k) {
        CDbPieceFileObject const* pieceFile = (*pieceFiles)[k];
        if (pieceFile == nullptr || pieceFile->Contour == nullptr)
            continue;
        // The coefficient moves its second shape.
        Ressemblance_Contour copy;
        Dupliquer_Liste_Vect(pieceFile->Contour, &copy.Liste);
        double d = 0.0;
        Coefficient_De_Ressemblance_Deux_Formes_Normalises(marker.Liste, rect, copy.Liste,
                                                           Ressemblance_Rectangle(copy.Liste), kRessemblanceRayons,
                                                           &d);
        // A distance that is not a number fails this comparison and leaves the best so far in
        // place. If that happens for all of them, the index stays 0 and the distance 1e20.
        if (*distance >= d) {
            *distance = d;
            *index = static_cast<short>(k + 1);
        }
    }
}

// Must be called for rising s, while the coefficients are still distances. Suppose an earlier
// entry holds the piece-file at 8. A new distance of 3 gives the ratio 0.375 and takes it over; a
// distance of 5 gives 0.625, so the earlier entry keeps it and entry s stays unpaired with
// similarity 0. The second nearest piece-file is not tried.
void Ressemblance_Associer_Piece(std::vector<CDbResemblancePieceObject>& list, short s, short index, double distance,
                                 CDbPiecesFileObjectTable const& pieceFiles)
{
    CDbResemblancePieceObject& entry = list.at(static_cast<std::size_t>(s));
    entry.Piece_Associee = 0;
    entry.Tissu_Piece_Associee = 0;
    entry.Coefficient = kRessemblanceAucune;
    // No piece-file could be measured (a shape that is not a number): nothing to hold.
    if (index < 1)
        return;
    CDbResemblancePieceObject* earlier = nullptr;
    for (short a = 0; a < s; ++a) {
        // At most one earlier entry can hold the index, since a takeover clears the former holder.
        // The search can stop at the first hit.
        if (list[static_cast<std::size_t>(a)].Piece_Associee == index) {
            earlier = &list[static_cast<std::size_t>(a)];
            break;
        }
    }
    if (earlier != nullptr) {
        double const low = std::min(distance, earlier->Coefficient);
        double const high = std::max(distance, earlier->Coefficient);
        // Two perfect matches are as alike as can be.
        double const ratio = high == 0.0 ? 1.0 : low / high;
        if (!(ratio < kRessemblanceRapportPrise && distance < earlier->Coefficient))
            return;
        earlier->Piece_Associee = 0;
        earlier->Tissu_Piece_Associee = 0;
        earlier->Coefficient = 0.0;
    }
    entry.Piece_Associee = index;
    entry.Coefficient = distance;
    CDbPieceFileObject const* pieceFile = pieceFiles.at(static_cast<std::size_t>(index - 1));
    entry.Tissu_Piece_Associee = pieceFile != nullptr ? pieceFile->Index_Tissu : short(0);
}

// ---- Similarities ----

void Calculer_Le_Coefficient_Moyen_Pieces_Tissu(std::vector<CDbResemblancePieceObject>* list, double* mean)
{
    KIV_ASSERT(list != nullptr && mean != nullptr);
    double sum = 0.0;
    // Overwrites the distances in place. A second run on the same list would read similarities as
    // distances and turn 0.9 into 0.991.
    for (CDbResemblancePieceObject& entry : *list) {
        entry.Coefficient = Ressemblance_Similarite(entry.Coefficient);
        sum += entry.Coefficient;
    }
    *mean = list->empty() ? 0.0 : sum / double(list->size());
}

bool Ressemblance_Candidat_Comparable(Criteres_File_Data& record)
{
    // Needs the fabric-files' own means, so it follows the pairing of the whole table. The best
    // fabric number counts from 1, and 0 means that none was chosen.
    record.Calculer_Le_Coefficient_Moyen();
    return record.Meilleur_Tissu_File > 0 && record.Coefficient_Moyen >= kRessemblanceMoyenneMinimale;
}

void Traiter_Piece_Plus_Proche(CDbPiecesObjectTable* markerPieces, CDbMarkerDrawing* drawing,
                               Criteres_File_Data* record, CDbTissuFileObjectTable* table, bool* ok)
{
    KIV_ASSERT(ok != nullptr);
    *ok = false;
    // The judging reads the first and the last marker piece: without any, no candidate
    // compares.
    if (markerPieces == nullptr || markerPieces->isEmpty() || table == nullptr || table->empty())
        return;
    KIV_ASSERT(record != nullptr);
    short error = 0;
    short markerLarge = 0;
    short markerSmall = 0;
    Filtre_Classifier_Pieces_Pour_Comparer(markerPieces, nullptr, &error, &markerLarge, &markerSmall);
    if (error != 0)
        KIV_FAIL("Unexpected error:fail to validate the piece.");

    // Two loops: the first only counts and weeds out, so the costly shape comparison in the second
    // is spared when no fabric-file is left.
    bool comparable = false;
    for (CDbTissuFileObject* fabricFile : *table) {
        if (fabricFile == nullptr || fabricFile->Get_Nb_Pieces_File() == 0)
            continue;
        short large = 0;
        short small = 0;
        Filtre_Classifier_Pieces_Pour_Comparer(nullptr, fabricFile->Pieces, &error, &large, &small);
        if (error != 0)
            KIV_FAIL("Unexpected error:fail to validate the piece.");
        // A marker with 5 large pieces keeps fabric-files with 4 to 6. The others lose their
        // pieces here, and the second loop passes over them because their piece count is then 0.
        if (std::abs(large - markerLarge) > 1) {
            fabricFile->Detruire_Liste_Pieces();
            continue;
        }
        fabricFile->Petites_Pieces_Fichier = small;
        fabricFile->Grandes_Pieces_Fichier = large;
        fabricFile->Petites_Pieces_Document = markerSmall;
        fabricFile->Grandes_Pieces_Document = markerLarge;
        comparable = true;
    }
    if (!comparable)
        return;

    short const count = static_cast<short>(markerPieces->size());
    for (CDbTissuFileObject* fabricFile : *table) {
        if (fabricFile == nullptr || fabricFile->Get_Nb_Pieces_File() == 0)
            continue;
        // Gives one entry per marker piece, in the marker's order. Recherche_Accepte later relies
        // on that order to tell large pieces from small ones.
        fabricFile->Nouvelle_Liste_Ressemblances_Pieces(count);
        for (short s = 0; s < count; ++s) {
            short index = 0;
            double distance = kRessemblanceAucune;
            La_Piece_De_Forme_Le_Plus_Proche(drawing, (*markerPieces)[s], fabricFile->Pieces, &error, &index,
                                             &distance);
            if (error != 0)
                KIV_FAIL("Unexpected error:cannot approve the recent coin.");
            Ressemblance_Associer_Piece(*fabricFile->Ressemblances, s, index, distance, *fabricFile->Pieces);
        }
        Calculer_Le_Coefficient_Moyen_Pieces_Tissu(fabricFile->Ressemblances, &fabricFile->Coefficient_Moyen);
    }
    *ok = Ressemblance_Candidat_Comparable(*record);
}

// ---- Weighing candidates ----

void Avantages_Accumules_Tissu_File(CDbMarkerDrawing* drawing, CDbTissusObject* currentFabric,
                                    Criteres_File_Data* record, CDbTissuFileObject* fabricFile, short* error,
                                    double* advantage)
{
    KIV_ASSERT(error != nullptr && advantage != nullptr);
    *error = 0;
    *advantage = 0.0;
    if (record == nullptr || fabricFile == nullptr || currentFabric == nullptr)
        return;
    KIV_ASSERT(drawing != nullptr);
    short layer = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(error, &layer);
    if (*error != 0)
        return;
    double const w = currentFabric->Get_Largeur_Layer_Tissu(layer);
    double fw = fabricFile->Code_Largeur;
    // A width code that is not one plain width is replaced by the file's width nearest to the
    // current one, so that two real widths are compared.
    if (!fabricFile->Largeur_Tissu_File_Code_Est_Unique())
        fabricFile->Retourne_Largeur_File_Plus_Proche(false, w, &fw);

    double width = 0.0;
    if (Sont_Egaux(w, fw))
        width = 1.0;
    else if (std::fabs(w - fw) <= kRessemblanceEcartLargeurProche)
        width = 0.9;
    else
        // Negative when the candidate's fabric is wider.
        width = 1.0 / (w - fw);

    double efficiency = 0.0;
    short placed = 0;
    short toPlace = 0;
    // Only the efficiency is used; the two counts are required arguments.
    fabricFile->Retourne_Facteur_Efficacite_Tissu_File(&efficiency, &placed, &toPlace);
    double const small = Ressemblance_Terme_Compte(fabricFile->Petites_Pieces_Document,
                                                   fabricFile->Petites_Pieces_Fichier);
    double const large = Ressemblance_Terme_Compte(fabricFile->Grandes_Pieces_Document,
                                                   fabricFile->Grandes_Pieces_Fichier);
    *advantage = (width + small + large + efficiency + record->Coefficient_Moyen) / 5.0;
}

// ---- Size blocks ----

void Jumelage_Des_Styles_Blocs_A_Placer(CDbMarkerDrawing* drawing, CDbTissusObjectTable*,
                                        CDbTissuFileObjectTable* files, short fabricNumber,
                                        QVector<Style_Layer_Slave_Data*>*, short, short* error, short* result)
{
    KIV_ASSERT(drawing != nullptr && files != nullptr && error != nullptr && result != nullptr);
    *error = 0;
    short layer = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(error, &layer);
    if (*error != 0)
        return;
    short const current = drawing->Get_Tissu_Courant();
    // Asked for its error only.
    Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(drawing, layer, current, error);
    if (*error != 0)
        return;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    CDbStyleObjectTable* const styles = drawing->Get_Styles();
    if (fabric == nullptr || styles == nullptr)
        return;
    // Fabric numbers start at 1. A number outside the table makes at() throw.
    CDbTissuFileObject* const reference = files->at(static_cast<std::size_t>(fabricNumber - 1));
    KIV_ASSERT(reference != nullptr);

    for (short position = 0; position < styles->size(); ++position) {
        short const style = static_cast<short>(position + 1);
        if (!fabric->Tissu_Implique_par_Style(style))
            continue;
        short code = 0;
        CDbLayerGrandeursObjectTable* const sizes = drawing->Trouver_Liste_Grandeurs_Layer(position, current, &code);
        if (code != 0 || sizes == nullptr) {
            *error = kErreurPasDeListeDeGrandeurs;
            return;
        }
        // Entry p - 1 holds the quantity of size p, which is how the block passes read it. The
        // layer is numbered from 1 and the breakdown is asked from 0.
        QVector<int> quantities;
        for (short size = 0; size < sizes->Get_Nb_Grandeurs_Style(); ++size)
            quantities.append(sizes->Get_Qte_BreakDown_Grandeur_Layer(size, static_cast<short>(layer - 1)));
        if (Liste_Entiers_Sont_Tous_A_Zero(quantities))
            continue;
        short master = 0;
        // The blocks carry the candidate's style numbers, so the marker's style is translated
        // before its blocks are looked up.
        Retourne_Style_Master_Correspondant_Style_Slave(fabric, style, nullptr, files, fabricNumber, error, &master);
        if (*error != 0)
            return;
        std::vector<CDbBlockGrandeursObject*> const blocks = Ressemblance_Blocs_Du_Style(*reference, master);
        *result = 0;
        // The pass for single sizes is tried first, and the one for blocks of several sizes runs
        // only if it fails. Either must cover all of the style's quantities alone; their partial
        // results are not combined.
        if (Ressemblance_Blocs_Une_Grandeur(blocks, quantities)
            || Ressemblance_Blocs_Plusieurs_Grandeurs(blocks, quantities))
            *result = kRessemblanceApparie;
        if (*result == 0)
            return;
    }
}

} // namespace KivSystem
