/*
 * Holds what a reference marker's file says of its fabrics: for each one the pieces, the
 * resemblance entries and the layers with their placed groups and blocks, and answers queries on
 * styles, widths, completeness and efficiency. Ownership runs downwards through raw pointers, from
 * the table to its fabric-files, to their lists, to contours, groups and blocks. Copies are deep,
 * and assignments build the new content before they release the old. Lists appear only when
 * needed, so a null list is an ordinary state. Some methods take 1-based fabric, layer or piece
 * numbers and others 0-based positions, so check the numbering before calling.
 */
#include "Laybook/marker/styles/TissuFileObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

// Every index and count here may come from a reference marker's file: reads are
// range-checked, a missing list is refused, and a null fabric-file answers as empty
// to the queries but is refused where something must be handed out or stored.

namespace KivSystem {

namespace {

// Fewer than half a thousandth of a millimetre apart: the same width code.
constexpr double kToleranceCodeLargeur = 0.00006;
// Below this a layer's rectangle has no surface to cover.
constexpr double kSurfaceNulle = 0.00006;

// The duplicate belongs to the caller; a piece without contour is copied as one without.
CDbVecteursObjectTable* Copie_Contour_Piece_File(CDbVecteursObjectTable* contour)
{
    if (contour == nullptr)
        return nullptr;
    CDbVecteursObjectTable* copie = nullptr;
    Dupliquer_Liste_Vect(contour, &copie);
    return copie;
}

// The fabric-file at a 0-based position, range-checked; may be null.
CDbTissuFileObject* Tissu_File_A(CDbTissuFileObjectTable const& table, short index)
{
    // A negative index turns into a huge one, which the check refuses.
    return table.at(static_cast<std::size_t>(index));
}

// The fabric-file at a 0-based position that must exist.
CDbTissuFileObject& Tissu_File_Present(CDbTissuFileObjectTable const& table, short index)
{
    // A position outside the table throws here, while an empty position inside it fails the
    // assertion below.
    CDbTissuFileObject* fichier = Tissu_File_A(table, index);
    KIV_ASSERT(fichier != nullptr);
    return *fichier;
}

// The fabric-file at a 0-based position when there is one there, else null.
CDbTissuFileObject* Tissu_File_Si_Present(CDbTissuFileObjectTable const& table, short index)
{
    // Neither case throws, which lets the callers answer false or 0, or do nothing, for an unknown
    // fabric.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return nullptr;
    return table[static_cast<std::size_t>(index)];
}

} // namespace

// ---- Resemblance entry ----

bool CDbResemblancePieceObject::operator==(CDbResemblancePieceObject const& other) const
{
    // The coefficients are compared exactly, without tolerance: a copied entry is equal to its
    // source, one recomputed by another route may not be.
    return Coefficient == other.Coefficient && Coefficient_2 == other.Coefficient_2
        && Tissu_Piece_Associee == other.Tissu_Piece_Associee && Piece_Associee == other.Piece_Associee;
}

// ---- Piece-file ----

CDbPieceFileObject::CDbPieceFileObject(CDbPieceFileObject const& other)
    : Index_Tissu(other.Index_Tissu),
      Contour(other.Contour != nullptr ? new CDbVecteursObjectTable(other.Contour) : nullptr), Rect(other.Rect),
      Aire(other.Aire), Simple(other.Simple), No_Style(other.No_Style), Quantite(other.Quantite),
      Nb_Grandeurs(other.Nb_Grandeurs)
{
}

CDbPieceFileObject& CDbPieceFileObject::operator=(CDbPieceFileObject const& other)
{
    Copie_Piece_File_Data(other);
    return *this;
}

CDbPieceFileObject::~CDbPieceFileObject()
{
    Detruire_Liste_De_Vecteurs(&Contour);
}

void CDbPieceFileObject::Copie_Piece_File_Data(CDbPieceFileObject const& other)
{
    if (&other == this)
        return;
    // The contour is duplicated first, so if that throws this piece still has its old contour and
    // values.
    CDbVecteursObjectTable* contour = Copie_Contour_Piece_File(other.Contour);
    Detruire_Liste_De_Vecteurs(&Contour);
    Contour = contour;
    Index_Tissu = other.Index_Tissu;
    Rect = other.Rect;
    Aire = other.Aire;
    Simple = other.Simple;
    No_Style = other.No_Style;
    Quantite = other.Quantite;
    Nb_Grandeurs = other.Nb_Grandeurs;
}

// ---- Piece-file table ----

CDbPiecesFileObjectTable::CDbPiecesFileObjectTable(CDbPiecesFileObjectTable const& other)
    : std::vector<CDbPieceFileObject*>()
{
    try {
        Copier_Liste_De_Pieces_File_Data(other);
    } catch (...) {
        // The destructor does not run for a table that was never made.
        Detruire_Liste_De_Pieces_File_Data();
        throw;
    }
}

CDbPiecesFileObjectTable& CDbPiecesFileObjectTable::operator=(CDbPiecesFileObjectTable const& other)
{
    Copier_Liste_De_Pieces_File_Data(other);
    return *this;
}

CDbPiecesFileObjectTable::~CDbPiecesFileObjectTable()
{
    Detruire_Liste_De_Pieces_File_Data();
}

void CDbPiecesFileObjectTable::Copier_Liste_De_Pieces_File_Data(CDbPiecesFileObjectTable const& other)
{
    if (&other == this)
        return;
    // The copies stay guarded until the last one is made: if the third throws, the first two are
    // freed and this table is unchanged.
    std::vector<std::unique_ptr<CDbPieceFileObject>> copies(other.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
        // A null entry stays null, so each piece keeps the position it has in the source.
        if (other[i] != nullptr)
            copies[i] = std::make_unique<CDbPieceFileObject>(*other[i]);
    }
    Detruire_Liste_De_Pieces_File_Data();
    // The vector gets its full size before any copy is released, so the loop below only stores
    // pointers and cannot lose a piece to a failed allocation.
    assign(other.size(), nullptr);
    for (std::size_t i = 0; i < copies.size(); ++i)
        (*this)[i] = copies[i].release();
}

void CDbPiecesFileObjectTable::Detruire_Liste_De_Pieces_File_Data()
{
    // Entries become null but are not removed: the size stays, and a second call deletes nothing.
    for (CDbPieceFileObject*& piece : *this) {
        delete piece;
        piece = nullptr;
    }
}

void CDbPiecesFileObjectTable::Set_Piece_File(short i, CDbPieceFileObject* piece)
{
    CDbPieceFileObject*& entree = at(static_cast<std::size_t>(i));
    // Only an empty entry can be filled, as overwriting would leak the piece held there. On
    // failure the new piece has not been taken.
    if (entree != nullptr)
        KIV_FAIL("Unexpected error.");
    entree = piece;
}

CDbPieceFileObject* Retourne_La_Plus_Grande_Piece_File(CDbPiecesFileObjectTable const& table, short fabric)
{
    CDbPieceFileObject* plus_grande = nullptr;
    double aire = 0.0;
    for (CDbPieceFileObject* piece : table) {
        // The comparison is strict and starts from 0, so the first of equal pieces wins and one
        // without area is not returned. Areas 4, 9 and 9 give the second piece; a fabric with no
        // positive area gives null.
        if (piece != nullptr && piece->Index_Tissu == fabric && piece->Aire > aire) {
            plus_grande = piece;
            aire = piece->Aire;
        }
    }
    return plus_grande;
}

// ---- Fabric-file layer ----

CDbLayerTissu::CDbLayerTissu(CDbLayerTissu const& other)
{
    // Dupliquer_Layer_Tissu releases whatever the two pointers hold, so they have to be null
    // before this call.
    Dupliquer_Layer_Tissu(other);
}

CDbLayerTissu& CDbLayerTissu::operator=(CDbLayerTissu const& other)
{
    Dupliquer_Layer_Tissu(other);
    return *this;
}

CDbLayerTissu::~CDbLayerTissu()
{
    Vider_Layer_Tissu();
}

bool CDbLayerTissu::operator==(CDbLayerTissu const& other) const
{
    // The groups and blocks are compared by address, not by content. A deep copy of a layer that
    // has either list is therefore unequal to its source, while layers with neither can be equal.
    return Implique == other.Implique && Largeur == other.Largeur && Longueur_Occupee == other.Longueur_Occupee
        && Aire_Placee == other.Aire_Placee && Nb_Pieces_A_Placer == other.Nb_Pieces_A_Placer
        && Nb_Pieces_Placees == other.Nb_Pieces_Placees && Groupes_Places == other.Groupes_Places
        && Blocs == other.Blocs;
}

void CDbLayerTissu::Dupliquer_Layer_Tissu(CDbLayerTissu const& other)
{
    if (&other == this)
        return;
    // The blocks are guarded while the groups are copied, so a failure there frees them. The old
    // lists go only when both copies exist.
    std::unique_ptr<CDbBlocksGrandeursObjectTable> blocs;
    if (other.Blocs != nullptr)
        blocs = std::make_unique<CDbBlocksGrandeursObjectTable>(*other.Blocs);
    CDbGrPolysObject* groupes = other.Groupes_Places != nullptr
        ? Copie_Liste_De_GrPolys(other.Groupes_Places, false, false)
        : nullptr;
    Vider_Layer_Tissu();
    Groupes_Places = groupes;
    Blocs = blocs.release();
    Implique = other.Implique;
    Largeur = other.Largeur;
    Longueur_Occupee = other.Longueur_Occupee;
    Aire_Placee = other.Aire_Placee;
    Nb_Pieces_A_Placer = other.Nb_Pieces_A_Placer;
    Nb_Pieces_Placees = other.Nb_Pieces_Placees;
}

void CDbLayerTissu::Vider_Layer_Tissu()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    delete Blocs;
    Blocs = nullptr;
}

void CDbLayerTissu::Set_GrPolys_Places_Layer_File(CDbGrPolysObject* chain)
{
    // Without this test, passing the chain already held would destroy it and then store the
    // dangling pointer. Any other chain becomes the layer's property.
    if (chain == Groupes_Places)
        return;
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Places);
    Groupes_Places = chain;
}

void CDbLayerTissu::Creer_Blocs(CDbGrPolysObject* chain, CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    // The layer gets its own copy and the caller keeps the chain. The copy is made before the old
    // chain is destroyed, so the layer's own chain may be passed too. This must come before the
    // block building below, which reads Groupes_Places.
    Set_GrPolys_Places_Layer_File(chain != nullptr ? Copie_Liste_De_GrPolys(chain, false, false) : nullptr);
    delete Blocs;
    // Nulled before the allocation, so that if it throws the destructor does not delete the old
    // blocks a second time.
    Blocs = nullptr;
    Blocs = new CDbBlocksGrandeursObjectTable();
    short err = 0;
    Creer_Liste_Des_Blocs_Grandeurs_Places(fabric, nullptr, Groupes_Places, &err, Blocs);
    // At this point the groups and the block table have already been replaced; the layer still
    // owns both and frees them later.
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot create block.");
}

void CDbLayerTissu::Creer_Blocs_Tissus_File(CDbTissuFileObject* fabricFile)
{
    KIV_ASSERT(fabricFile != nullptr);
    delete Blocs;
    Blocs = nullptr;
    Blocs = new CDbBlocksGrandeursObjectTable();
    short err = 0;
    // The blocks come from the chain the layer already holds, which this method does not replace,
    // so the groups have to be set beforehand. The fabric-file stands in for the fabric that
    // Creer_Blocs passes.
    Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, fabricFile, Groupes_Places, &err, Blocs);
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot create the file block distribution.");
}

// ---- Fabric-file ----

CDbTissuFileObject::CDbTissuFileObject(CDbTissuFileObject const& other)
{
    // The copy releases the existing lists, so the three pointers have to be null at this point.
    Copier_Tissu_File_Data(other);
}

CDbTissuFileObject& CDbTissuFileObject::operator=(CDbTissuFileObject const& other)
{
    Copier_Tissu_File_Data(other);
    return *this;
}

CDbTissuFileObject::~CDbTissuFileObject()
{
    Detruire_Tissu_File();
}

void CDbTissuFileObject::Copier_Tissu_File_Data(CDbTissuFileObject const& other)
{
    if (&other == this)
        return;
    // All three lists are copied under guards before the old ones are destroyed. Only plain
    // assignments follow the release, so a copy that throws leaves this fabric-file as it was.
    std::unique_ptr<CDbPiecesFileObjectTable> pieces;
    if (other.Pieces != nullptr)
        pieces = std::make_unique<CDbPiecesFileObjectTable>(*other.Pieces);
    std::unique_ptr<std::vector<CDbResemblancePieceObject>> ressemblances;
    if (other.Ressemblances != nullptr)
        ressemblances = std::make_unique<std::vector<CDbResemblancePieceObject>>(*other.Ressemblances);
    std::unique_ptr<std::vector<CDbLayerTissu>> layers;
    if (other.Layers != nullptr)
        layers = std::make_unique<std::vector<CDbLayerTissu>>(*other.Layers);
    Detruire_Tissu_File();
    Pieces = pieces.release();
    Ressemblances = ressemblances.release();
    Layers = layers.release();
    Code_Largeur = other.Code_Largeur;
    Mode_Pli = other.Mode_Pli;
    Petites_Pieces_Fichier = other.Petites_Pieces_Fichier;
    Grandes_Pieces_Fichier = other.Grandes_Pieces_Fichier;
    Petites_Pieces_Document = other.Petites_Pieces_Document;
    Grandes_Pieces_Document = other.Grandes_Pieces_Document;
    Coefficient_Moyen = other.Coefficient_Moyen;
}

void CDbTissuFileObject::Detruire_Tissu_File()
{
    Detruire_Liste_Pieces();
    delete Ressemblances;
    Ressemblances = nullptr;
    delete Layers;
    Layers = nullptr;
}

void CDbTissuFileObject::Detruire_Liste_Pieces()
{
    // The layers and resemblances are left alone; the piece count then reads 0 and the next added
    // piece starts a new table.
    delete Pieces;
    Pieces = nullptr;
}

void CDbTissuFileObject::Ajoute_Une_Piece_File(CDbPieceFileObject* piece)
{
    if (Pieces == nullptr)
        Pieces = new CDbPiecesFileObjectTable();
    // The table owns the piece from here on. A null is accepted and takes up a position like any
    // other entry.
    Pieces->push_back(piece);
}

short CDbTissuFileObject::Get_Nb_Pieces_File() const
{
    return Pieces != nullptr ? static_cast<short>(Pieces->size()) : short(0);
}

short CDbTissuFileObject::Get_Nb_Layers() const
{
    return Layers != nullptr ? static_cast<short>(Layers->size()) : short(0);
}

short CDbTissuFileObject::Get_Nb_Ressemblances_Pieces() const
{
    // Unlike the piece and layer counts, a missing list is refused here instead of counting as 0.
    KIV_ASSERT(Ressemblances != nullptr);
    return static_cast<short>(Ressemblances->size());
}

short CDbTissuFileObject::Get_Index_Piece_Associee_Ressemblances_Pieces(short i) const
{
    KIV_ASSERT(Ressemblances != nullptr);
    return Ressemblances->at(static_cast<std::size_t>(i)).Piece_Associee;
}

double CDbTissuFileObject::Get_Coefficient_Ressemblances_Pieces(short i) const
{
    KIV_ASSERT(Ressemblances != nullptr);
    return Ressemblances->at(static_cast<std::size_t>(i)).Coefficient;
}

void CDbTissuFileObject::Nouvelle_Liste_Ressemblances_Pieces(short n)
{
    // A negative count would ask for nearly 2^64 entries.
    KIV_ASSERT(n >= 0);
    // The new list exists before the old one is deleted, so a failed allocation changes nothing.
    // With n = 0 the list is empty but present, which is not the same as having none.
    auto* liste = new std::vector<CDbResemblancePieceObject>(static_cast<std::size_t>(n));
    delete Ressemblances;
    Ressemblances = liste;
}

void CDbTissuFileObject::Nouvelle_Liste_Layers_Tissu(short n)
{
    KIV_ASSERT(n >= 0);
    auto* liste = new std::vector<CDbLayerTissu>(static_cast<std::size_t>(n));
    // The old layers go with their groups and blocks, so references handed out by Get_Layer_Tissu
    // are no longer valid.
    delete Layers;
    Layers = liste;
}

CDbLayerTissu& CDbTissuFileObject::Get_Layer_Tissu(short i)
{
    KIV_ASSERT(Layers != nullptr);
    // The position is 0-based, whereas Valider_Layers takes a layer number from 1.
    return Layers->at(static_cast<std::size_t>(i));
}

CDbPieceFileObject* CDbTissuFileObject::Retourne_Piece_File_Selon_Index(short index, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (Pieces == nullptr) {
        *err = kErreurPasDeTissu;
        return nullptr;
    }
    // The index is 1-based: with 4 pieces, 1 to 4 are accepted and read entries 0 to 3. A missing
    // table, a bad index and an empty entry each set an error constant of their own, so a null
    // result comes with its reason.
    if (index < 1 || static_cast<std::size_t>(index) > Pieces->size()) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    CDbPieceFileObject* piece = (*Pieces)[static_cast<std::size_t>(index - 1)];
    if (piece == nullptr)
        *err = kErreurIntrouvable;
    return piece;
}

short CDbTissuFileObject::Get_Num_Style_Piece(short i) const
{
    // Without a table no index is in range.
    if (Pieces == nullptr)
        throw std::out_of_range("vector::_M_range_check");
    CDbPieceFileObject const* piece = Pieces->at(static_cast<std::size_t>(i));
    // An empty entry answers style 0, while a position outside the table throws.
    return piece != nullptr ? piece->No_Style : short(0);
}

bool CDbTissuFileObject::Tissu_File_Implique_par_Style(short style) const
{
    if (Pieces == nullptr)
        return false;
    for (CDbPieceFileObject const* piece : *Pieces) {
        // Empty entries are skipped, so asking for style 0 does not match them although
        // Get_Num_Style_Piece answers 0 for them.
        if (piece != nullptr && piece->No_Style == style)
            return true;
    }
    return false;
}

bool CDbTissuFileObject::Valider_Layers(short layer)
{
    // Without a list the count is 0, so every layer number is refused before Layers is
    // dereferenced.
    if (layer < 1 || layer > Get_Nb_Layers())
        return false;
    CDbLayerTissu const& l = (*Layers)[static_cast<std::size_t>(layer - 1)];
    // A layer is complete when all its pieces are placed and there is at least one: 12 of 12
    // passes, 11 of 12 fails, and so does 0 of 0.
    return l.Nb_Pieces_A_Placer == l.Nb_Pieces_Placees && l.Nb_Pieces_Placees > 0;
}

bool Largeur_Code_Est_Unique(double widthCode)
{
    // A width code of -1, within the tolerance, means that the width is not unique: -1 + 1 is zero
    // and gives false, while a code of 0 or 150 gives true.
    return !Egal_Zero(widthCode + 1.0, kToleranceCodeLargeur);
}

bool CDbTissuFileObject::Largeur_Tissu_File_Code_Est_Unique() const
{
    return Largeur_Code_Est_Unique(Code_Largeur);
}

void CDbTissuFileObject::Retourne_Largeur_File_Plus_Proche(bool allLayers, double width, double* closest)
{
    KIV_ASSERT(closest != nullptr);
    *closest = 1e20;
    if (Layers == nullptr)
        return;
    // The result stays at 1e20 when there is no list or no layer qualifies, so callers have to
    // expect that value. With allLayers false only layers whose Implique is 1 are considered.
    double meilleure = 1e20;
    for (CDbLayerTissu const& layer : *Layers) {
        if (!allLayers && layer.Implique != 1)
            continue;
        // For a width of 150 and layers of 148 then 152 both distances are 2, and 152 is returned.
        double const distance = std::fabs(width - layer.Largeur);
        // Equal distances: the later layer wins.
        if (distance <= meilleure) {
            *closest = layer.Largeur;
            meilleure = distance;
        }
    }
}

void CDbTissuFileObject::Retourne_Facteur_Efficacite_Layer_Tissu_File(double width, double length, double area,
                                                                      double* factor)
{
    KIV_ASSERT(factor != nullptr);
    // The factor is a percentage of the fabric surface. Width 1.5 and length 4 give 6, so an area
    // of 4.5 yields 75; folded, the surface is 12 and the factor 37.5. A surface near zero yields
    // 0 and avoids the division.
    double surface = width * length;
    // A fold mode of -1 (not matched) counts as folded.
    if (Mode_Pli != 0)
        surface *= 2.0;
    *factor = surface < kSurfaceNulle ? 0.0 : area * 100.0 / surface;
}

void CDbTissuFileObject::Retourne_Facteur_Efficacite_Tissu_File(double* factor, short* placed, short* toPlace)
{
    KIV_ASSERT(factor != nullptr && placed != nullptr && toPlace != nullptr);
    *factor = 0.0;
    *placed = 0;
    *toPlace = 0;
    if (Layers == nullptr)
        return;
    // The mean gives each involved layer the same weight, whatever its surface: layers at 80 and
    // 60 give 70. An involved layer that has no surface counts as 0 and lowers the mean.
    double somme = 0.0;
    int comptes = 0;
    for (CDbLayerTissu const& layer : *Layers) {
        if (layer.Implique != 1)
            continue;
        double efficacite = 0.0;
        Retourne_Facteur_Efficacite_Layer_Tissu_File(layer.Largeur, layer.Longueur_Occupee, layer.Aire_Placee,
                                                     &efficacite);
        somme += efficacite;
        // Incremented before the division below, so the divisor is at least 1; with no involved
        // layer the three results stay 0.
        ++comptes;
        *toPlace = static_cast<short>(*toPlace + layer.Nb_Pieces_A_Placer);
        *placed = static_cast<short>(*placed + layer.Nb_Pieces_Placees);
        *factor = somme / comptes;
    }
}

void CDbTissuFileObject::Vider_Les_Composants_Bloc()
{
    if (Layers == nullptr)
        return;
    for (CDbLayerTissu& layer : *Layers) {
        // A layer may have no blocks yet. The block tables stay attached to their layers.
        if (layer.Blocs != nullptr)
            layer.Blocs->Vider_Contenu_Des_Composants_Bloc();
    }
}

// ---- Fabric-file table ----

CDbTissuFileObjectTable::CDbTissuFileObjectTable(CDbTissuFileObjectTable const& other)
    : std::vector<CDbTissuFileObject*>(other.size(), nullptr)
{
    try {
        // The copy does not grow the table, which is why the base was built with one null entry
        // per source entry.
        Copie_Liste_De_Tissu_File_Data(other);
    } catch (...) {
        Detruire_Liste_De_Tissu_File_Data();
        throw;
    }
}

CDbTissuFileObjectTable& CDbTissuFileObjectTable::operator=(CDbTissuFileObjectTable const& other)
{
    if (&other == this)
        return *this;
    // The full copy comes first, so a failure leaves this table intact. After the swap this table
    // has the source's size, and the temporary holds only nulls, so its destructor deletes
    // nothing.
    CDbTissuFileObjectTable copie(other);
    Detruire_Liste_De_Tissu_File_Data();
    swap(copie);
    return *this;
}

CDbTissuFileObjectTable::~CDbTissuFileObjectTable()
{
    Detruire_Liste_De_Tissu_File_Data();
}

void CDbTissuFileObjectTable::Detruire_Liste_De_Tissu_File_Data()
{
    for (CDbTissuFileObject*& fichier : *this) {
        delete fichier;
        fichier = nullptr;
    }
}

void CDbTissuFileObjectTable::Copie_Liste_De_Tissu_File_Data(CDbTissuFileObjectTable const& source)
{
    // A shorter table would be written past its end.
    KIV_ASSERT(size() >= source.size());
    // Copies are made before anything is deleted, so an exception leaves the target unchanged.
    std::vector<std::unique_ptr<CDbTissuFileObject>> copies(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != nullptr)
            copies[i] = std::make_unique<CDbTissuFileObject>(*source[i]);
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // A null in the source does not clear the target, and entries past the source's end are
        // kept. Copying {A, null} onto {X, Y, Z} gives {copy of A, Y, Z}.
        if (copies[i] == nullptr)
            continue;
        delete (*this)[i];
        (*this)[i] = copies[i].release();
    }
}

CDbTissuFileObject* CDbTissuFileObjectTable::Get_Tissu_File(short i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= size())
        throw std::out_of_range("vector::_M_range_check");
    // Only the position is checked; the entry there may be null.
    return (*this)[static_cast<std::size_t>(i)];
}

CDbLayerTissu& CDbTissuFileObjectTable::Get_Layer_Tissu_File(short fabric, short layerCount, short layer)
{
    // The fabric number is 1-based but the layer is a 0-based position: fabric 2 with layer 0 is
    // the first layer of the second entry.
    CDbTissuFileObject& fichier = Tissu_File_Present(*this, static_cast<short>(fabric - 1));
    // layerCount matters only while there is no list; an existing list keeps its size, and a layer
    // past its end throws.
    if (fichier.Layers == nullptr)
        fichier.Nouvelle_Liste_Layers_Tissu(layerCount);
    return fichier.Get_Layer_Tissu(layer);
}

CDbLayerTissu& CDbTissuFileObjectTable::Get_Layer_Tissu_Existant_File(short fabric, short layer)
{
    // Both arguments are 0-based positions here, unlike the fabric number of Get_Layer_Tissu_File,
    // and a missing list is refused instead of created.
    CDbTissuFileObject& fichier = Tissu_File_Present(*this, fabric);
    if (fichier.Layers == nullptr)
        KIV_FAIL("Unexpected error.");
    return fichier.Get_Layer_Tissu(layer);
}

void CDbTissuFileObjectTable::Set_Layer_Implique_Tissu_On(short fabric, short layer)
{
    // Fabric and layer are both 1-based, and a pair that does not exist is ignored without an
    // error.
    CDbTissuFileObject* fichier = Tissu_File_Si_Present(*this, static_cast<short>(fabric - 1));
    if (fichier == nullptr || layer < 1 || layer > fichier->Get_Nb_Layers())
        return;
    (*fichier->Layers)[static_cast<std::size_t>(layer - 1)].Implique = 1;
}

bool CDbTissuFileObjectTable::Valider_Layers_Tissu(short fabric, short layer, short expectedFabric)
{
    if (fabric != expectedFabric)
        return false;
    CDbTissuFileObject* fichier = Tissu_File_Si_Present(*this, static_cast<short>(fabric - 1));
    // A missing fabric-file or a layer number out of range answers false, the same as an
    // incomplete layer.
    return fichier != nullptr && fichier->Valider_Layers(layer);
}

bool CDbTissuFileObjectTable::Style_Existe(short fabric, short style)
{
    // The fabric is a 0-based position here, while Valider_Layers_Tissu takes a number from 1.
    CDbTissuFileObject* fichier = Tissu_File_Si_Present(*this, fabric);
    return fichier != nullptr && fichier->Tissu_File_Implique_par_Style(style);
}

short CDbTissuFileObjectTable::Retourne_Style_Master_Correspondant_Style_Slave(short fabric, short piece)
{
    CDbTissuFileObject* fichier = Tissu_File_Si_Present(*this, static_cast<short>(fabric - 1));
    if (fichier == nullptr)
        return 0;
    // Fabric and piece are both 1-based. A missing fabric-file and an empty piece entry both give
    // 0, but a piece number outside the list, or any number when there is no list, throws.
    return fichier->Get_Num_Style_Piece(static_cast<short>(piece - 1));
}

double CDbTissuFileObjectTable::Get_Coef_Moyen_Pieces_Tissu(short index)
{
    // An index outside the table throws; only an empty position within it reads as 0.
    CDbTissuFileObject const* fichier = Tissu_File_A(*this, index);
    return fichier != nullptr ? fichier->Coefficient_Moyen : 0.0;
}

bool CDbTissuFileObjectTable::A_Une_Liste_Ressemblances_Pieces(short index)
{
    CDbTissuFileObject const* fichier = Tissu_File_A(*this, index);
    return fichier != nullptr && fichier->A_Une_Liste_Ressemblances_Pieces();
}

void CDbTissuFileObjectTable::Ajoute_Une_Piece_File(t_0_Based fabric, CDbPieceFileObject* piece)
{
    // The fabric-file must exist, as it takes ownership of the piece; when it is refused, the
    // piece still belongs to the caller.
    Tissu_File_Present(*this, fabric).Ajoute_Une_Piece_File(piece);
}

} // namespace KivSystem
