/*
 * Matches the styles of a slave marker with those of a master marker, then decides which slave
 * sizes stand for which master sizes. The pairing pass makes a record for a slave style with
 * quantities on the active layer and looks for a finished master layer, or a combination of them,
 * whose quantities fit; the record's mode says how well. The assignment pass must run afterwards,
 * since it reads that mode and the stored master lists to build size pairs or distributions by
 * comparing piece heights. The records own the lists hung on them, and the destroy helpers free
 * nested tables and null the pointer they are given. Styles, layers, sizes and fabrics are mostly
 * numbered from 1, so many calls subtract 1 to reach a position.
 */
#include "Laybook/update/StyleLayerSlave.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/DbCommunReference.h"

#include <QString>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace KivSystem {

namespace {

// Set when the master fabric is not in the fabric table of the master drawing.
constexpr short kJumelageErreurTissuMaitre = 3013;
// Set when a style's quantity table comes back null although the lookup itself reported no error.
constexpr short kJumelageErreurListeGrandeurs = 3047;
// Set when a record is null or has no list of master layers to read or write.
constexpr short kJumelageErreurEnregistrement = -8020;
// Starting value for minimum searches; heights and costs are expected to stay far below it, so the
// first real candidate replaces it.
constexpr double kJumelageCoutInfini = 1e20;
// 2^16 - 1 combinations is the most one pairing builds.
constexpr short kJumelageMaxLayersFusion = 16;

int Jumelage_Somme(QVector<int> const& list)
{
    int total = 0;
    for (int value : list)
        total += value;
    return total;
}

// The vector position of a 1-based layer of the record's lists: below 1 fails the index
// type's check, past the lists the standard range error.
int Jumelage_Position_Layer(Liste_De_Listes_Entiers_Data const& lists, short layer)
{
    t_1_Based const number(layer);
    if (number > lists.size())
        throw std::out_of_range("master layer outside the record's lists");
    return number - 1;
}

// Top minus bottom of a size record's rectangle.
double Jumelage_Hauteur(CDbPieceObject* piece, short sizeIndex)
{
    // The size record is dereferenced at once, so sizeIndex must name an existing size of the
    // piece, counted from 1.
    Rect_Reel const rect = piece->Get_Piece_Grandeur(sizeIndex)->Rect_Englobant;
    return rect.Haut - rect.Bas;
}

// The quantities of one layer (from 1) in size order.
QVector<int> Jumelage_Quantites_Layer(CDbLayerGrandeursObjectTable const& table, short layer)
{
    QVector<int> list;
    // The table takes sizes and layers from 0, hence the layer - 1; the list keeps one entry for
    // each size, zeros included, so positions in it still identify sizes.
    for (short size = 0; size < table.Get_Nb_Grandeurs_Style(); ++size)
        list.append(table.Get_Qte_BreakDown_Grandeur_Layer(size, static_cast<short>(layer - 1)));
    return list;
}

// Drops the zeros and keeps the order, so two lists with different unused sizes can be compared:
// {0, 2, 0, 1} and {2, 1, 0} both give {2, 1}.
QVector<int> Jumelage_Non_Nuls(QVector<int> const& list)
{
    QVector<int> values;
    for (int value : list) {
        if (value != 0)
            values.append(value);
    }
    return values;
}

// Grades how one master layer serves the slave quantities, best fit first. Master {2, 1, 0}
// against slave {0, 2, 1} gives 1, the same non-zero values in the same order. {3, 0} against {2,
// 1} gives 2, equal totals of 3. {1, 1} against {4, 2} gives 3, since 6 is a multiple of 2. A
// slave total of 5 against that same master gives 0, no fit. With exactOnly only the first case
// counts.
short Jumelage_Mode_Layer(QVector<int> const& master, QVector<int> const& slave, bool exactOnly)
{
    if (Jumelage_Non_Nuls(master) == Jumelage_Non_Nuls(slave))
        return 1;
    if (exactOnly)
        return 0;
    int const t = Jumelage_Somme(master);
    int const total = Jumelage_Somme(slave);
    // Keeps a zero total out of the remainder below, and rejects a master layer that holds more
    // than the slave asks for.
    if (t <= 0 || total < t)
        return 0;
    if (t == total)
        return 2;
    return total % t == 0 ? short(3) : short(0);
}

// The first and last positions (from 1) holding a quantity, 0 when none.
std::pair<short, short> Jumelage_Extremes(QVector<int> const& list)
{
    short first = 0;
    short last = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] == 0)
            continue;
        if (first == 0)
            first = static_cast<short>(i + 1);
        last = static_cast<short>(i + 1);
    }
    // For {0, 3, 0, 1} the result is {2, 4}; the 0 that marks an empty list cannot be mistaken for
    // a position because positions start at 1.
    return {first, last};
}

// Whether the layer's list fits the slave sizes better than the stored one, by the
// bounding heights of the sizes each uses.
bool Jumelage_Nouveau_Layer_Gagne(CDbPieceObject* masterPiece, CDbPieceObject* slavePiece,
                                  QVector<int> const& stored, QVector<int> const& candidate,
                                  QVector<int> const& slave)
{
    // Adds the height of each used size once, whatever its quantity: a size with quantity 5 weighs
    // the same as one with quantity 1.
    auto heightSum = [](CDbPieceObject* piece, QVector<int> const& list) {
        double sum = 0.0;
        for (int i = 0; i < list.size(); ++i) {
            if (list[i] != 0)
                sum += Jumelage_Hauteur(piece, static_cast<short>(i + 1));
        }
        return sum;
    };
    double const a = heightSum(masterPiece, stored);
    double const b = heightSum(masterPiece, candidate);
    // The list is cut to the sizes the slave piece really has, so that no height is asked for
    // beyond its last size record.
    QVector<int> slaveUsed;
    for (int i = 0; i < slave.size() && i < slavePiece->Get_Nombre_De_Grandeurs_Piece(); ++i)
        slaveUsed.append(slave[i]);
    double const c = heightSum(slavePiece, slaveUsed);
    double const r = std::fabs(c - b);
    double const s = std::fabs(c - a);
    // A gap of one unit or more between the two differences decides alone. With a slave sum of
    // 100, a stored sum of 90 and a candidate sum of 97, the differences are 10 and 3, so the
    // candidate wins. Closer results go on to the comparison of the smallest and largest used
    // positions.
    if (std::fabs(r - s) >= 1.0)
        return r <= s;
    std::pair<short, short> const slaveEnds = Jumelage_Extremes(slaveUsed);
    std::pair<short, short> const storedEnds = Jumelage_Extremes(stored);
    std::pair<short, short> const newEnds = Jumelage_Extremes(candidate);
    // A list without a used size has no ends to measure, so the stored layer is kept.
    if (slaveEnds.first == 0 || storedEnds.first == 0 || newEnds.first == 0)
        return false;
    double const h0 = Jumelage_Hauteur(slavePiece, slaveEnds.first);
    double const h1 = Jumelage_Hauteur(slavePiece, slaveEnds.second);
    double const distanceNew = std::fabs(Jumelage_Hauteur(masterPiece, newEnds.first) - h0)
        + std::fabs(Jumelage_Hauteur(masterPiece, newEnds.second) - h1);
    double const distanceStored = std::fabs(Jumelage_Hauteur(masterPiece, storedEnds.first) - h0)
        + std::fabs(Jumelage_Hauteur(masterPiece, storedEnds.second) - h1);
    // On equal distances the candidate wins, so among equivalent layers the later one ends up
    // stored.
    return !(distanceNew > distanceStored);
}

// Whether some complete layer, alone or with a running sum of the others in layer order,
// gives the slave total or a divisor of it.
bool Jumelage_Fusion_Possible(QVector<int> const& sums, int total)
{
    // Takes each complete layer as a start and adds the other layers one after another. With sums
    // {2, 3, 4} and a total of 6, starting from 2 gives 5 and 9, starting from 3 gives 5 and 9,
    // and starting from 4 gives 4 + 2 = 6, which succeeds. Layers that are not complete arrive
    // here as 0: they are skipped as a start and add nothing to the running sum.
    for (int l = 0; l < sums.size(); ++l) {
        int const s = sums[l];
        if (s < 1)
            continue;
        if (s == total)
            return true;
        if (s > total)
            continue;
        int running = 0;
        for (int k = 0; k < sums.size(); ++k) {
            if (k == l)
                continue;
            running += sums[k];
            int const together = s + running;
            if (together == total || (together > 0 && total % together == 0))
                return true;
        }
    }
    return false;
}

// Takes the style number from 1 and passes on its position. On return either *error is set or the
// table is not null, so callers need to test only the error.
CDbLayerGrandeursObjectTable* Jumelage_Table_Style(CDbMarkerDrawing* drawing, short style, short fabricIndex,
                                                   short* error)
{
    CDbLayerGrandeursObjectTable* const table
        = drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), fabricIndex, error);
    if (*error == 0 && table == nullptr)
        *error = kJumelageErreurListeGrandeurs;
    return table;
}

} // namespace

// ---- Lists and records ----

Liste_De_Listes_Entiers_Data::Liste_De_Listes_Entiers_Data(short n) : QVector<QVector<int>>(n > 0 ? n : 0) {}

// The record owns everything its pointers reach. The distributions hold tables by pointer, so they
// go through helpers that free the inner tables first; the size pairs are held by value and a
// plain delete is enough.
Style_Layer_Slave_Data::~Style_Layer_Slave_Data()
{
    Qtes_Slave.clear();
    Detruire_Liste_De_Layers_Grandeurs_Master(&Layers_Master);
    Detruire_Liste_De_Layers_Grandeurs_Master(&Solutions_Exactes);
    Detruire_Liste_De_Layers_Grandeurs_Master(&Solutions_Multiples);
    delete Paires_Grandeurs;
    Paires_Grandeurs = nullptr;
    Detruire_Liste_De_Listes_Deux_Index(&Distribution);
    Detruire_Liste_De_Distributions(&Distributions);
    delete Blocs;
    Blocs = nullptr;
}

// Frees the records and also the vector that holds them. The vector pointer is passed by value, so
// the caller's copy still has its old value afterwards and must not be used again. A null vector
// counts as success.
void Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(QVector<Style_Layer_Slave_Data*>* records,
                                                                  short* error)
{
    *error = 0;
    if (records == nullptr)
        return;
    for (Style_Layer_Slave_Data* record : *records)
        delete record;
    delete records;
}

// Gives the record one empty quantity list for each of the n master layers. An empty list means
// that the layer does not serve the slave style, which is what the searches for the active layer
// rely on. The unique_ptr frees the record if the second allocation throws.
Style_Layer_Slave_Data* Nouveau_Style_Layer(short n)
{
    std::unique_ptr<Style_Layer_Slave_Data> record(new Style_Layer_Slave_Data());
    record->Layers_Master = new Liste_De_Listes_Entiers_Data(n);
    return record.release();
}

QVector<int> Get_Liste_Grandeurs_Qtes_Slave(Style_Layer_Slave_Data const* record)
{
    return record != nullptr ? record->Qtes_Slave : QVector<int>();
}

void Set_Liste_Grandeurs_Qtes_Slave(Style_Layer_Slave_Data* record, QVector<int> const& list, short* error)
{
    *error = 0;
    if (record == nullptr) {
        *error = kJumelageErreurEnregistrement;
        return;
    }
    record->Qtes_Slave = list;
}

// A record without master lists gives an empty list, but a layer number outside the lists throws,
// so the two cases look different to the caller. The result is a copy: changing it does not change
// the record.
QVector<int> Get_Liste_Grandeurs_Qtes_Master(Style_Layer_Slave_Data const* record, short layer)
{
    if (record == nullptr || record->Layers_Master == nullptr)
        return QVector<int>();
    return record->Layers_Master->at(Jumelage_Position_Layer(*record->Layers_Master, layer));
}

// Storing an empty list withdraws the layer from the record, which the pairing uses when a better
// layer takes over.
void Set_Liste_Grandeurs_Qtes_Master(Style_Layer_Slave_Data* record, QVector<int> const& list, short layer,
                                     short* error)
{
    *error = 0;
    if (record == nullptr || record->Layers_Master == nullptr) {
        *error = kJumelageErreurEnregistrement;
        return;
    }
    (*record->Layers_Master)[Jumelage_Position_Layer(*record->Layers_Master, layer)] = list;
}

// Reports the first layer with a list, or 0 with no error when all are empty; further filled
// layers are not noticed here.
void Layer_Master_Actif_Dans_Style_Layer(Style_Layer_Slave_Data const* record, short* error, short* layer)
{
    *error = 0;
    *layer = 0;
    if (record == nullptr || record->Layers_Master == nullptr) {
        *error = kJumelageErreurEnregistrement;
        return;
    }
    for (int i = 0; i < record->Layers_Master->size(); ++i) {
        if (!record->Layers_Master->at(i).isEmpty()) {
            *layer = static_cast<short>(i + 1);
            return;
        }
    }
}

// True when exactly one master layer has a list. With three layers, {}, {2, 1}, {} gives layer 2
// and true. Three empty lists give layer 3, the layer count, and false. Two filled lists give
// layer 0 and false, so the layer has to be read together with the result.
bool Document_Master_Mono_Layer_Reference(Style_Layer_Slave_Data const* record, short* layer)
{
    *layer = 0;
    if (record == nullptr || record->Layers_Master == nullptr)
        return false;
    short found = 0;
    short count = 0;
    for (int i = 0; i < record->Layers_Master->size(); ++i) {
        if (!record->Layers_Master->at(i).isEmpty()) {
            ++count;
            found = static_cast<short>(i + 1);
        }
    }
    if (count == 0) {
        *layer = static_cast<short>(record->Layers_Master->size());
        return false;
    }
    *layer = count == 1 ? found : short(0);
    return count == 1;
}

void Detruire_Liste_De_Layers_Grandeurs_Master(Liste_De_Listes_Entiers_Data** list)
{
    delete *list;
    *list = nullptr;
}

// Frees the entry tables before the list that points to them, as deleting the list alone would
// lose them. The caller's pointer is nulled, so a second call does nothing.
void Detruire_Liste_De_Listes_Deux_Index(Distribution_Grandeurs_Data** distribution)
{
    if (*distribution == nullptr)
        return;
    for (CDbChemin2IndicesObjectTable* entries : **distribution)
        delete entries;
    delete *distribution;
    *distribution = nullptr;
}

// A slot may be null, for a master layer that takes no part in a fusion; the helper called for
// each slot accepts that.
void Detruire_Liste_De_Distributions(Distributions_Layers_Data** distributions)
{
    if (*distributions == nullptr)
        return;
    for (Distribution_Grandeurs_Data*& distribution : **distributions)
        Detruire_Liste_De_Listes_Deux_Index(&distribution);
    delete *distributions;
    *distributions = nullptr;
}

// An empty list also counts as all zero.
bool Liste_Entiers_Sont_Tous_A_Zero(QVector<int> const& list)
{
    for (int value : list) {
        if (value != 0)
            return false;
    }
    return true;
}

// Stop test of the size assignment. Mode 2 has equal totals, so the master must be filled and the
// slave used up. Mode 3 needs the master filled and nothing more, because the slave total is a
// multiple and stock is left over. Other modes do not balance, and the assignment then ends when
// it can move nothing more.
bool Listes_Quantites_Equilibrees(QVector<int> const& assigned, QVector<int> const& master,
                                  QVector<int> const& slave, short mode)
{
    switch (mode) {
    case 2:
        return Liste_Entiers_Sont_Tous_A_Zero(slave) && assigned == master;
    case 3:
        return assigned == master;
    default:
        return false;
    }
}

// Appends to out without clearing it, so the caller passes an empty list when it wants this list's
// positions alone. {0, 4, 0, 2} appends 2 and 4.
void Retourne_Index_Grand_Definis(QVector<int> const& list, QVector<int>& out)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] != 0)
            out.append(i + 1);
    }
}

// ---- Pairing ----

bool Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(CDbMarkerDrawing* drawing, short layer, short fabricIndex,
                                                    short* error)
{
    *error = 0;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(fabricIndex - 1));
    CDbStyleObjectTable* const styles = drawing->Get_Styles();
    if (fabric == nullptr || styles == nullptr)
        return false;
    // Counts neighbouring active styles among those the fabric involves. A style outside the
    // fabric is passed over and leaves the count as it is, while an involved style with no
    // quantity on the layer sets it back to 0.
    short activeInARow = 0;
    for (short position = 0; position < styles->size(); ++position) {
        short const style = static_cast<short>(position + 1);
        if (!fabric->Tissu_Implique_par_Style(style))
            continue;
        CDbLayerGrandeursObjectTable* const table = Jumelage_Table_Style(drawing, style, fabricIndex, error);
        if (*error != 0)
            return false;
        bool const active = !Liste_Entiers_Sont_Tous_A_Zero(Jumelage_Quantites_Layer(*table, layer));
        activeInARow = active ? static_cast<short>(activeInARow + 1) : short(0);
        if (activeInARow >= 2)
            return true;
    }
    return false;
}

// Tells whether a master layer is finished and may serve as a model. With fabric-files the
// question goes to them. With live fabrics the break-down must belong to the same fabric, and the
// pieces placed must equal the pieces to place: 12 of 12 is complete, 11 of 12 is not, and 0 of 0
// is not either.
bool Vailder_Layer_Tissu(short fabricIndex, short breakDownFabric, short layer, CDbTissusObjectTable* masterFabrics,
                         CDbTissuFileObjectTable* masterFiles, short* error)
{
    *error = 0;
    if (masterFiles != nullptr)
        return masterFiles->Valider_Layers_Tissu(fabricIndex, layer, breakDownFabric);
    if (masterFabrics == nullptr || fabricIndex != breakDownFabric || fabricIndex < 1
        || fabricIndex > masterFabrics->size())
        return false;
    CDbTissusObject* const fabric = masterFabrics->at(fabricIndex - 1);
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, error);
    if (record == nullptr)
        return false;
    short const placed = Nombre_Pieces_En_Place_Dans_Layer(fabric, layer, error);
    if (*error != 0)
        return false;
    return placed == record->Nb_Pieces_A_Placer && placed > 0;
}

// Links the styles through the pieces: the first slave piece of the style is located by its
// position in the slave fabric, and the master piece at that same position gives the style number.
// The result therefore depends on both fabrics listing their pieces in the same order. Style 0
// means no counterpart was found, which is not an error by itself.
void Retourne_Style_Master_Correspondant_Style_Slave(CDbTissusObject* slaveFabric, short slaveStyle,
                                                     CDbTissusObjectTable* masterFabrics,
                                                     CDbTissuFileObjectTable* masterFiles, short fabricIndex,
                                                     short* error, short* masterStyle)
{
    *masterStyle = 0;
    CDbPieceObject* const piece = slaveFabric->Premiere_Piece_Style_Tissu(slaveStyle, error);
    if (*error != 0)
        return;
    short const position = slaveFabric->Retourne_Index_Piece_Dans_Tissu(piece, error);
    if (*error != 0)
        return;
    if (masterFiles != nullptr) {
        *masterStyle = masterFiles->Retourne_Style_Master_Correspondant_Style_Slave(fabricIndex, position);
        return;
    }
    if (masterFabrics == nullptr || fabricIndex < 1 || fabricIndex > masterFabrics->size())
        return;
    CDbPieceObject* const master = masterFabrics->at(fabricIndex - 1)->Trouve_Piece_Selon_Index(position, error);
    if (*error == 0 && master != nullptr)
        *masterStyle = master->Get_No_Style_Piece();
}

// Looks for the master layer that serves one slave style and writes the find into the record. The
// tables of the master style are tried in turn; in each, a single complete layer is preferred, and
// a fusion of layers is considered when none fits alone. The first table that gives either ends
// the search.
void Jumelage_Du_Break_Down(CDbMarkerDrawing* slave, QVector<int> const& slaveQuantities,
                            CDbStyleObjectTable* masterStyles, CDbTissusObjectTable* masterFabrics,
                            CDbTissuFileObjectTable* masterFiles, short fabricIndex, Style_Layer_Slave_Data* record,
                            bool exactOnly, short* error, short* mode)
{
    *error = 0;
    *mode = 0;
    CDbTissusObject* const slaveFabric = slave->Avoir_Tissu_Courant();
    KIV_ASSERT(record != nullptr && slaveFabric != nullptr && masterStyles != nullptr);
    short masterStyle = 0;
    Retourne_Style_Master_Correspondant_Style_Slave(slaveFabric, record->Style_Slave, masterFabrics, masterFiles,
                                                    fabricIndex, error, &masterStyle);
    // Without a master counterpart the mode stays 0, which the caller takes as a failed pairing.
    if (*error != 0 || masterStyle < 1)
        return;
    // The fabric-files are numbered from 0 where a style is looked for in them.
    bool const involved = masterFiles != nullptr
        ? masterFiles->Style_Existe(static_cast<short>(fabricIndex - 1), masterStyle)
        : masterFabrics != nullptr && fabricIndex >= 1 && fabricIndex <= masterFabrics->size()
            && masterFabrics->at(fabricIndex - 1)->Tissu_Implique_par_Style(masterStyle);
    if (!involved)
        return;
    CDbStyleObject* const style = masterStyles->Get_Style(static_cast<short>(masterStyle - 1));
    int const total = Jumelage_Somme(slaveQuantities);
    for (short p = 0; p < style->Get_Nb_LGL(); ++p) {
        CDbLayerGrandeursObjectTable* const table = style->Get_LGL(p);
        if (table == nullptr || table->Get_Nb_Grandeurs_Style() < 1)
            continue;
        // The layer count is read from the first size, which is why tables without sizes were
        // skipped just before.
        short const layers = table->Get_Grandeur_Style(0)->Get_Nb_Layers();
        short servingLayer = 0;
        QVector<int> sums;
        for (short layer = 1; layer <= layers; ++layer) {
            QVector<int> const quantities = Jumelage_Quantites_Layer(*table, layer);
            bool const complete
                = Vailder_Layer_Tissu(fabricIndex, table->No_Tissu, layer, masterFabrics, masterFiles, error);
            if (*error != 0)
                return;
            // An entry is added even for an incomplete layer, as 0, so that the fusion test leaves
            // it out.
            sums.append(complete ? Jumelage_Somme(quantities) : 0);
            if (!complete)
                continue;
            short const layerMode = Jumelage_Mode_Layer(quantities, slaveQuantities, exactOnly);
            if (layerMode == 0)
                continue;
            // The first layer that fits is stored at once; later ones have to beat it by height
            // before they replace it.
            if (servingLayer == 0) {
                record->Style_Master = masterStyle;
                record->Mode = layerMode;
                Set_Liste_Grandeurs_Qtes_Master(record, quantities, layer, error);
                if (*error != 0)
                    return;
                if (masterFiles != nullptr)
                    masterFiles->Set_Layer_Implique_Tissu_On(fabricIndex, layer);
                servingLayer = layer;
                continue;
            }
            // A file's master has no pieces to measure: its first serving layer stays.
            if (masterFiles != nullptr || masterFabrics == nullptr)
                continue;
            // A separate error variable, because failing to find a piece to measure must not stop
            // the pairing: the layer already stored then simply stays.
            short pieceError = 0;
            CDbPieceObject* const masterPiece
                = masterFabrics->at(fabricIndex - 1)->Premiere_Piece_Style_Tissu(masterStyle, &pieceError);
            CDbPieceObject* const slavePiece = slaveFabric->Premiere_Piece_Style_Tissu(record->Style_Slave,
                                                                                       &pieceError);
            // The heights are read by list position, so both pieces must have as many sizes as the
            // stored list. Otherwise a height would be taken from the wrong size or from none, and
            // the comparison is left out.
            QVector<int> const stored = Get_Liste_Grandeurs_Qtes_Master(record, servingLayer);
            if (masterPiece == nullptr || slavePiece == nullptr
                || masterPiece->Get_Nombre_De_Grandeurs_Piece() != stored.size()
                || slavePiece->Get_Nombre_De_Grandeurs_Piece() != stored.size())
                continue;
            if (!Jumelage_Nouveau_Layer_Gagne(masterPiece, slavePiece, stored, quantities, slaveQuantities))
                continue;
            // Only one layer may serve: the size assignment takes the record's single list.
            Set_Liste_Grandeurs_Qtes_Master(record, QVector<int>(), servingLayer, error);
            if (*error == 0)
                Set_Liste_Grandeurs_Qtes_Master(record, quantities, layer, error);
            if (*error != 0)
                return;
            // The mode describes the stored layer, so it has to change with it: the new layer may
            // fit by total where the old one fitted value by value.
            record->Mode = layerMode;
            servingLayer = layer;
        }
        if (servingLayer != 0)
            break;
        // When neighbouring slave styles share the layer, combinations of master layers are not
        // tried and the search moves on to the next table.
        if (exactOnly)
            continue;
        short complete = 0;
        for (int sum : sums) {
            if (sum > 0)
                ++complete;
        }
        // The number of combinations doubles with each layer: 16 layers already give 65535. Beyond
        // that the table is passed over with a log entry, not an error.
        if (complete > kJumelageMaxLayersFusion) {
            DefaultLogger(2) << QStringLiteral("Reference pairing: %1 complete master layers, no fusion beyond %2")
                                    .arg(complete)
                                    .arg(kJumelageMaxLayersFusion);
            continue;
        }
        // A cheap test on the sums that avoids building all the combinations when the running sums
        // give no match.
        if (!Jumelage_Fusion_Possible(sums, total))
            continue;
        record->Mode = 4;
        // Old solution lists are freed first, so a record that already held some does not lose
        // them.
        Detruire_Liste_De_Layers_Grandeurs_Master(&record->Solutions_Exactes);
        Detruire_Liste_De_Layers_Grandeurs_Master(&record->Solutions_Multiples);
        record->Solutions_Exactes = new Liste_De_Listes_Entiers_Data(0);
        record->Solutions_Multiples = new Liste_De_Listes_Entiers_Data(0);
        // Mode 4 stores candidate combinations and leaves the master lists empty; the choice among
        // them is made by height in Choisir_Mode_De_Fusion_De_Layers_Master.
        Les_Jumelages_Possibles_Par_Fusion_Layers(slaveQuantities, table, fabricIndex, masterFabrics, masterFiles,
                                                  record->Solutions_Exactes, record->Solutions_Multiples, error);
        if (*error != 0)
            return;
        record->Style_Master = masterStyle;
        break;
    }
    *mode = record->Mode;
}

// Walks the slave styles of the current fabric that have quantities on the active layer and pairs
// them one by one. It stops at the first error or the first style without a match, which leaves
// *mode at 0. On success *mode is that of the last style paired, so the mode of the others has to
// be read from their records.
void DbCommunReference::Jumelage_Des_Styles_A_Placer(CDbMarkerDrawing* slave, CDbStyleObjectTable* masterStyles,
                                                     CDbTissusObjectTable* masterFabrics,
                                                     CDbTissuFileObjectTable* masterFiles, short fabricIndex,
                                                     QVector<Style_Layer_Slave_Data*>* records,
                                                     short masterLayerCount, short* error, short* mode)
{
    KIV_ASSERT(slave != nullptr && error != nullptr && mode != nullptr);
    *error = 0;
    *mode = 0;
    short activeLayer = 0;
    slave->Document_Est_En_Mode_Mono_Layer(error, &activeLayer);
    if (*error != 0)
        return;
    short const currentFabric = slave->Get_Tissu_Courant();
    // Decided once for the whole layer: with two neighbouring active styles, all of the pairings
    // below accept only identical non-zero quantities.
    bool const exactOnly = Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(slave, activeLayer, currentFabric, error);
    if (*error != 0)
        return;
    CDbTissusObject* const fabric = slave->Avoir_Tissu_Courant();
    CDbStyleObjectTable* const styles = slave->Get_Styles();
    if (fabric == nullptr || styles == nullptr)
        return;
    for (short position = 0; position < styles->size(); ++position) {
        short const style = static_cast<short>(position + 1);
        if (!fabric->Tissu_Implique_par_Style(style))
            continue;
        CDbLayerGrandeursObjectTable* const table = Jumelage_Table_Style(slave, style, currentFabric, error);
        if (*error != 0)
            return;
        QVector<int> const quantities = Jumelage_Quantites_Layer(*table, activeLayer);
        if (Liste_Entiers_Sont_Tous_A_Zero(quantities))
            continue;
        std::unique_ptr<Style_Layer_Slave_Data> record(Nouveau_Style_Layer(masterLayerCount));
        record->Style_Slave = style;
        record->Layer_Slave = activeLayer;
        record->Qtes_Slave = quantities;
        Style_Layer_Slave_Data* const paired = record.get();
        // The record joins the list before it is paired, so the caller receives and must free even
        // one whose pairing failed. Without a list the unique_ptr keeps the record and frees it at
        // the end of the turn, and the call serves to obtain the mode.
        if (records != nullptr)
            records->append(record.release());
        Jumelage_Du_Break_Down(slave, quantities, masterStyles, masterFabrics, masterFiles, fabricIndex, paired,
                               exactOnly, error, mode);
        if (*error != 0 || *mode == 0)
            return;
    }
}

// ---- Combinations of master layers ----

void Genere_Les_Combinaisons_Possibles(QVector<int> const& items, Liste_De_Listes_Entiers_Data* out)
{
    KIV_ASSERT(out != nullptr);
    // Builds all non-empty combinations by growing from each starting item, one level at a time.
    // Items {1, 2, 3} give {1}, {1, 2}, {1, 3}, {1, 2, 3}, {2}, {2, 3}, {3}: seven, or 2^3 - 1.
    // The result is appended to out, and a level that yields nothing ends the growth for that
    // start.
    for (int value : items) {
        Liste_De_Listes_Entiers_Data current(1);
        current[0].append(value);
        while (!current.isEmpty()) {
            *out += current;
            Liste_De_Listes_Entiers_Data next;
            Generer_Possibilites_Courantes_A_Partir_Precedantes(current, &next, items);
            current = next;
        }
    }
}

// Extends each combination with the items that come after its last one, so no combination appears
// twice in another order. From {1, 2} and items {1, 2, 3, 4} come {1, 2, 3} and {1, 2, 4}. The
// last item is found again by value, so the items must be distinct, as layer numbers are.
void Generer_Possibilites_Courantes_A_Partir_Precedantes(Liste_De_Listes_Entiers_Data const& previous,
                                                         Liste_De_Listes_Entiers_Data* out,
                                                         QVector<int> const& items)
{
    KIV_ASSERT(out != nullptr);
    for (QVector<int> const& combination : previous) {
        if (combination.isEmpty())
            continue;
        int const last = items.indexOf(combination.last());
        if (last < 0)
            continue;
        for (int i = last + 1; i < items.size(); ++i) {
            QVector<int> extended = combination;
            extended.append(items[i]);
            out->append(extended);
        }
    }
}

short Nb_Max_Layers_Fusion()
{
    return kJumelageMaxLayersFusion;
}

// Sorts the combinations of complete layers by their total. With layer sums 2, 4 and 3 and a slave
// total of 6, {1, 2} is exact, while {1} and {3} go to the multiples because 2 and 3 divide 6.
// {2}, with 4, and the larger totals are dropped. The combinations hold layer numbers from 1, not
// quantities.
void Les_Jumelages_Possibles_Par_Fusion_Layers(QVector<int> const& slaveQuantities,
                                               CDbLayerGrandeursObjectTable* masterTable, short fabricIndex,
                                               CDbTissusObjectTable* masterFabrics,
                                               CDbTissuFileObjectTable* masterFiles,
                                               Liste_De_Listes_Entiers_Data* exact,
                                               Liste_De_Listes_Entiers_Data* multiple, short* error)
{
    KIV_ASSERT(exact != nullptr && multiple != nullptr);
    *error = 0;
    KIV_ASSERT(masterTable != nullptr);
    if (masterTable->Get_Nb_Grandeurs_Style() < 1)
        return;
    short const layers = masterTable->Get_Grandeur_Style(0)->Get_Nb_Layers();
    // Only complete layers can take part: combinations holding another are dropped anyway.
    QVector<int> items;
    // One slot more than there are layers, so that the layer number indexes its sum directly; slot
    // 0 stays unused.
    QVector<int> sums(layers + 1, 0);
    for (short layer = 1; layer <= layers; ++layer) {
        bool const complete
            = Vailder_Layer_Tissu(fabricIndex, masterTable->No_Tissu, layer, masterFabrics, masterFiles, error);
        if (*error != 0)
            return;
        if (!complete)
            continue;
        items.append(layer);
        sums[layer] = Jumelage_Somme(Jumelage_Quantites_Layer(*masterTable, layer));
    }
    // Too many layers leave both lists empty and report no error.
    if (items.size() > kJumelageMaxLayersFusion)
        return;
    Liste_De_Listes_Entiers_Data combinations;
    Genere_Les_Combinaisons_Possibles(items, &combinations);
    int const total = Jumelage_Somme(slaveQuantities);
    for (QVector<int> const& combination : combinations) {
        int t = 0;
        for (int layer : combination)
            t += sums[layer];
        // A total of 0 divides nothing: such a combination is dropped.
        if (t <= 0)
            continue;
        if (t == total)
            exact->append(combination);
        else if (total % t == 0)
            multiple->append(combination);
    }
}

// ---- Size assignment ----

void Developper_Et_Numeroter_Distributions(QVector<Distribution_Grandeurs_Data*> const& distributions)
{
    // Turns {slave size, quantity} entries into one {slave size, running number} entry per copy.
    // The counter is kept per slave size and runs on through all master sizes and layers of the
    // call. If the first master size holds {3, 2} and the second {3, 1}, the first becomes {3, 1},
    // {3, 2} and the second {3, 3}. A second call on the same data would read the numbers as
    // quantities, so it must be applied once.
    std::map<short, short> numbers;
    for (Distribution_Grandeurs_Data* distribution : distributions) {
        if (distribution == nullptr)
            continue;
        for (CDbChemin2IndicesObjectTable* entries : *distribution) {
            if (entries == nullptr)
                continue;
            CDbChemin2IndicesObjectTable expanded;
            for (CDbDeuxIndicesObject const& entry : *entries) {
                // A quantity of 0 or less still yields one copy.
                short const copies = entry.Apres > 1 ? entry.Apres : short(1);
                for (short k = 0; k < copies; ++k)
                    expanded.append(CDbDeuxIndicesObject{entry.Avant, 0});
            }
            for (CDbDeuxIndicesObject& entry : expanded)
                entry.Apres = ++numbers[entry.Avant];
            *entries = expanded;
        }
    }
}

// Gives each master size the slave sizes nearest in height, in repeated sweeps. Take master
// heights 50 and 60 with quantities 2 and 1, and slave heights 51 and 59 with quantities 1 and 2.
// The first sweep gives one of 51 to the 50 and one of 59 to the 60. The second gives the
// remaining 59 to the 50. The cost is 1 + 1 + 9 = 11. What is handed out is subtracted from
// slaveQuantities, so callers pass a copy.
void Attribuer_Quantites_Par_Grandeur(CDbPieceObject* masterPiece, QVector<int> const& masterQuantities,
                                      CDbPieceObject* slavePiece, QVector<int>& slaveQuantities, short mode,
                                      short* error, Distribution_Grandeurs_Data** out, double* cost)
{
    KIV_ASSERT(masterPiece != nullptr && slavePiece != nullptr && out != nullptr && cost != nullptr);
    *error = 0;
    *cost = 0.0;
    std::unique_ptr<Distribution_Grandeurs_Data> distribution(new Distribution_Grandeurs_Data());
    for (int f = 0; f < masterQuantities.size(); ++f)
        distribution->append(new CDbChemin2IndicesObjectTable(0));
    // The list is handed over to a pointer with a deleter that also frees the entry tables, which
    // a plain delete of the list would leave behind if something below throws.
    auto owned = std::unique_ptr<Distribution_Grandeurs_Data, void (*)(Distribution_Grandeurs_Data*)>(
        distribution.release(), [](Distribution_Grandeurs_Data* d) { Detruire_Liste_De_Listes_Deux_Index(&d); });
    QVector<int> assigned(masterQuantities.size(), 0);
    // A slave size can be used only if the piece has a height for it and the list has a quantity.
    int const slaveSizes = std::min<int>(slavePiece->Get_Nombre_De_Grandeurs_Piece(), slaveQuantities.size());
    while (!Listes_Quantites_Equilibrees(assigned, masterQuantities, slaveQuantities, mode)) {
        bool moved = false;
        // One sweep lets each unfilled master size take from a single slave size, so the first
        // master size cannot empty several sizes before the others have had a turn.
        for (int f = 0; f < masterQuantities.size(); ++f) {
            int const need = masterQuantities[f] - assigned[f];
            if (need <= 0)
                continue;
            double const h = Jumelage_Hauteur(masterPiece, static_cast<short>(f + 1));
            short best = 0;
            double bestDistance = kJumelageCoutInfini;
            for (short w = 1; w <= slaveSizes; ++w) {
                if (slaveQuantities[w - 1] < 1)
                    continue;
                double const distance = std::fabs(Jumelage_Hauteur(slavePiece, w) - h);
                // The strict comparison keeps the smaller size number when two slave sizes are
                // equally near.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = w;
                }
            }
            if (best == 0)
                continue;
            *cost += bestDistance;
            // The move is limited by both the need and the stock. The distance was added to the
            // cost once for the whole move, not once per unit, so moving 5 units costs as much as
            // moving 1.
            int const n = std::min(need, slaveQuantities[best - 1]);
            (*owned)[f]->append(CDbDeuxIndicesObject{best, static_cast<short>(n)});
            slaveQuantities[best - 1] -= n;
            assigned[f] += n;
            moved = true;
        }
        // Nothing left to give: the lists cannot balance, and sweeping again changes nothing.
        if (!moved)
            break;
    }
    *out = owned.release();
}

// Costs every solution by a trial assignment and keeps the cheapest; on equal costs the earliest
// stays. The index counts from 1, and 0 with a cost of 1e20 means there was no solution to try. A
// null list is treated as an empty one.
void Meilleur_Solution_Dans_Liste(Liste_De_Listes_Entiers_Data const* solutions,
                                  CDbLayerGrandeursObjectTable* masterTable, CDbPieceObject* masterPiece,
                                  CDbPieceObject* slavePiece, QVector<int> const& slaveQuantities, short* error,
                                  short* bestIndex, double* bestCost)
{
    *error = 0;
    *bestIndex = 0;
    *bestCost = kJumelageCoutInfini;
    if (solutions == nullptr)
        return;
    for (int k = 0; k < solutions->size(); ++k) {
        // A fresh copy for each solution, but shared by its layers: what the first layer takes is
        // no longer available to the second.
        QVector<int> remaining = slaveQuantities;
        double cost = 0.0;
        for (int layer : solutions->at(k)) {
            Distribution_Grandeurs_Data* distribution = nullptr;
            double layerCost = 0.0;
            // Mode 3 is used even for exact solutions, because a single layer of a combination
            // takes just part of the slave stock and what is left belongs to the layers after it.
            Attribuer_Quantites_Par_Grandeur(masterPiece, Jumelage_Quantites_Layer(*masterTable, short(layer)),
                                             slavePiece, remaining, 3, error, &distribution, &layerCost);
            // Only the cost is of interest here; the distribution of the chosen solution is built
            // again by the caller.
            Detruire_Liste_De_Listes_Deux_Index(&distribution);
            if (*error != 0)
                return;
            cost += layerCost;
        }
        if (cost < *bestCost) {
            *bestCost = cost;
            *bestIndex = static_cast<short>(k + 1);
        }
    }
}

// Settles a mode 4 record: costs the exact and the multiple solutions, picks a combination, then
// fills the record's master lists and its distributions per layer. The master lists were left
// empty by the pairing, so the layers that take part become known here.
void Choisir_Mode_De_Fusion_De_Layers_Master(CDbMarkerDrawing* master, CDbTissusObject* masterFabric,
                                             CDbPieceObject* masterPiece, CDbPieceObject* slavePiece,
                                             Style_Layer_Slave_Data* record, short* error)
{
    *error = 0;
    KIV_ASSERT(master != nullptr && masterFabric != nullptr && record != nullptr);
    short const fabricIndex = master->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(masterFabric);
    // Fabric indexes count from 1 here, so 0 or less means the fabric does not belong to this
    // drawing.
    if (fabricIndex <= 0) {
        *error = kJumelageErreurTissuMaitre;
        return;
    }
    CDbLayerGrandeursObjectTable* const table = Jumelage_Table_Style(master, record->Style_Master, fabricIndex, error);
    if (*error != 0)
        return;
    short exactIndex = 0;
    double exactCost = 0.0;
    Meilleur_Solution_Dans_Liste(record->Solutions_Exactes, table, masterPiece, slavePiece, record->Qtes_Slave,
                                 error, &exactIndex, &exactCost);
    if (*error != 0)
        return;
    short multipleIndex = 0;
    double multipleCost = 0.0;
    Meilleur_Solution_Dans_Liste(record->Solutions_Multiples, table, masterPiece, slavePiece, record->Qtes_Slave,
                                 error, &multipleIndex, &multipleCost);
    if (*error != 0)
        return;
    QVector<int> chosen;
    if (exactIndex > 0 && (multipleCost > exactCost || exactCost == 0.0))
        chosen = record->Solutions_Exactes->at(exactIndex - 1);
    else if (multipleIndex > 0 && multipleCost < exactCost)
        chosen = record->Solutions_Multiples->at(multipleIndex - 1);
    if (record->Layers_Master == nullptr) {
        *error = kJumelageErreurEnregistrement;
        return;
    }
    Detruire_Liste_De_Distributions(&record->Distributions);
    // One slot per master layer, null at first; layers outside the chosen combination keep the
    // null.
    record->Distributions = new Distributions_Layers_Data(record->Layers_Master->size(), nullptr);
    // The layers are assigned in the same order, mode and starting stock as in the trial, so the
    // distribution matches the cost that was compared.
    QVector<int> remaining = record->Qtes_Slave;
    for (int layer : chosen) {
        QVector<int> const quantities = Jumelage_Quantites_Layer(*table, short(layer));
        Distribution_Grandeurs_Data* distribution = nullptr;
        double cost = 0.0;
        Attribuer_Quantites_Par_Grandeur(masterPiece, quantities, slavePiece, remaining, 3, error, &distribution,
                                         &cost);
        if (*error != 0) {
            Detruire_Liste_De_Listes_Deux_Index(&distribution);
            return;
        }
        Set_Liste_Grandeurs_Qtes_Master(record, quantities, short(layer), error);
        if (*error != 0) {
            Detruire_Liste_De_Listes_Deux_Index(&distribution);
            return;
        }
        Distribution_Grandeurs_Data*& slot = (*record->Distributions)[Jumelage_Position_Layer(*record->Layers_Master,
                                                                                              short(layer))];
        Detruire_Liste_De_Listes_Deux_Index(&slot);
        slot = distribution;
    }
    // Numbered in one call after all layers are filled, so the numbers run on between layers: a
    // slave size used twice in layer 1 and once in layer 2 gets 1 and 2, then 3.
    Developper_Et_Numeroter_Distributions(*record->Distributions);
}

// Gives each paired record its size correspondence, in a form that depends on the mode: size pairs
// for 1, one distribution for 2 and 3, one distribution per layer for 4. Records with another mode
// were not paired and are passed over. The first error ends the pass, and records already handled
// keep their result.
void Attribuer_Les_Grandeurs_En_Fonction_Quantites(CDbMarkerDrawing* master, CDbTissusObject* masterFabric,
                                                   CDbTissusObject* slaveFabric,
                                                   QVector<Style_Layer_Slave_Data*>* records, short* error)
{
    *error = 0;
    if (records == nullptr)
        return;
    KIV_ASSERT(masterFabric != nullptr && slaveFabric != nullptr);
    for (Style_Layer_Slave_Data* record : *records) {
        if (record == nullptr || record->Mode < 1 || record->Mode > 4)
            continue;
        CDbPieceObject* const masterPiece = masterFabric->Premiere_Piece_Style_Tissu(record->Style_Master, error);
        if (*error != 0)
            return;
        CDbPieceObject* const slavePiece = slaveFabric->Premiere_Piece_Style_Tissu(record->Style_Slave, error);
        if (*error != 0)
            return;
        if (record->Mode == 4) {
            Choisir_Mode_De_Fusion_De_Layers_Master(master, masterFabric, masterPiece, slavePiece, record, error);
            if (*error != 0)
                return;
            continue;
        }
        short layer = 0;
        // The pairing keeps a single filled master list for modes 1 to 3, so the layer found here
        // is the serving one and the return value is not needed.
        Document_Master_Mono_Layer_Reference(record, &layer);
        QVector<int> const masterList = Get_Liste_Grandeurs_Qtes_Master(record, layer);
        // The used sizes are paired in order: master {0, 2, 1} and slave {2, 0, 1} have used
        // positions 2, 3 and 1, 3, which gives the pairs (2, 1) and (3, 3). Heights play no part,
        // since the quantities already agree value by value.
        if (record->Mode == 1) {
            QVector<int> masterPositions;
            QVector<int> slavePositions;
            Retourne_Index_Grand_Definis(masterList, masterPositions);
            Retourne_Index_Grand_Definis(record->Qtes_Slave, slavePositions);
            if (masterPositions.size() == slavePositions.size()) {
                std::unique_ptr<Paires_Grandeurs_Data> pairs(new Paires_Grandeurs_Data());
                for (int k = 0; k < masterPositions.size(); ++k)
                    pairs->emplace_back(static_cast<short>(masterPositions[k]), static_cast<short>(slavePositions[k]));
                delete record->Paires_Grandeurs;
                record->Paires_Grandeurs = pairs.release();
                continue;
            }
            // When the numbers of used sizes differ there is no pairing in order, so the record is
            // changed to mode 2 and goes through the assignment by height below.
            record->Mode = 2;
        }
        // Works on a copy, as the assignment uses up its list while the record's own quantities
        // have to stay whole.
        QVector<int> remaining = record->Qtes_Slave;
        Distribution_Grandeurs_Data* distribution = nullptr;
        double cost = 0.0;
        Attribuer_Quantites_Par_Grandeur(masterPiece, masterList, slavePiece, remaining, record->Mode, error,
                                         &distribution, &cost);
        if (*error != 0) {
            Detruire_Liste_De_Listes_Deux_Index(&distribution);
            return;
        }
        // Each record is numbered on its own, so the copies of a slave size start again from 1 for
        // the next style.
        Developper_Et_Numeroter_Distributions({distribution});
        Detruire_Liste_De_Listes_Deux_Index(&record->Distribution);
        record->Distribution = distribution;
    }
}

} // namespace KivSystem
