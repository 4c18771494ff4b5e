/*
 * Groups the placed polygons into blocks, one for each key of size, part size, bundle and style,
 * then merges the blocks whose regions overlap. Creer_Liste_Des_Blocs_Grandeurs_Places drives the
 * work: it adds a small square per polygon to the block of its key, sorts by left edge, merges,
 * sorts again and fills in sizes and bundles. The merge carries combinations from one block to
 * another, so sizes are computed only after it. Tables own their blocks through raw pointers, and
 * one counter follows the blocks made and destroyed.
 */
#include "Laybook/marker/styles/BlockGrandeursObject.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"

#include <memory>
#include <utility>

namespace KivSystem {

namespace {

short& Nb_Blocs_Alloues()
{
    static short nombre = 0;
    return nombre;
}

// Half the side of the square that a placed polygon's centre adds to its block.
constexpr double kDemiCoteCarreBloc = 1.0;

// A negative index turns into a huge unsigned number, so at() throws for it and the upper-bound
// test of Retirer_Bloc_Grandeurs catches it without a test of the sign.
std::size_t Position_Bloc(t_0_Based i)
{
    return static_cast<std::size_t>(static_cast<short>(i));
}

// Frees what a block owns; the live-block counter is the caller's.
void Liberer_Contenu_Bloc(CDbBlockGrandeursObject& bloc)
{
    delete bloc.Composants;
    bloc.Composants = nullptr;
    delete bloc.Grandeurs;
    bloc.Grandeurs = nullptr;
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&bloc.Groupes_Places);
}

// The second size index, its cut-down value and the quantity are left out: combinations that
// differ only there belong to the same block.
bool Meme_Cle_Bloc(CDbCombinedObject const& a, CDbCombinedObject const& b)
{
    return a.Index_Grandeur == b.Index_Grandeur && a.Index_Grandeur_Partie == b.Index_Grandeur_Partie
        && a.Style == b.Style && a.Bundle == b.Bundle;
}

} // namespace

bool Grandeur_1_Plus_Petit_Grandeur_2(short size1, short cutDown1, short size2, short cutDown2)
{
    // -32000 means no cut-down value. When only one side has one, the other goes first: size 40
    // without it comes before size 36 with it. Otherwise the size numbers decide, and the cut-down
    // values themselves are not compared.
    bool const premiere_cd = cutDown1 != -32000;
    bool const seconde_cd = cutDown2 != -32000;
    if (premiere_cd != seconde_cd)
        return seconde_cd;
    return size1 <= size2;
}

// ---- Combinations ----

void CDbCombinedObjectTable::Intervertir_Composants(t_0_Based i, t_0_Based j)
{
    // Both at() calls are made before the swap, so an index outside the table throws and leaves
    // the order untouched.
    std::swap(at(Position_Bloc(i)), at(Position_Bloc(j)));
}

void CDbCombinedObjectTable::Trie_Liste_Composants(bool withQuantity)
{
    // With the quantity it is compared whenever the size test holds, even for a size
    // strictly smaller: the resulting order depends on it.
    Tri_Shell(*this, [withQuantity](CDbCombinedObject const& l, CDbCombinedObject const& r) {
        // The test holds for equal elements, so it is not the strict order that std::sort
        // requires. With the quantity, size 36 times 5 against size 38 times 3 fails in both
        // directions: 5 exceeds 3 one way, 38 exceeds 36 the other.
        if (l.Style < r.Style)
            return true;
        return l.Style == r.Style
            && Grandeur_1_Plus_Petit_Grandeur_2(l.Index_Grandeur_2, l.Valeur_CD_2, r.Index_Grandeur_2, r.Valeur_CD_2)
            && (!withQuantity || l.Quantite <= r.Quantite);
    });
}

// ---- Block sizes ----

void Recenser_Bundles_Grandeur(std::set<short>& bundles, short sizeIndex, CDbCombinedObjectTable const& combinations,
                               short style)
{
    // Codes are added to what the set already holds, a repeated one once. Nothing is cleared, so a
    // code whose combinations are gone stays until the caller empties the set.
    for (CDbCombinedObject const& combinaison : combinations) {
        if (combinaison.Style == style && combinaison.Index_Grandeur == sizeIndex)
            bundles.insert(combinaison.Bundle);
    }
}

void CDbGrandeurStyleBlockObject::Recense_Index(CDbCombinedObjectTable const& combinations, short style)
{
    Recenser_Bundles_Grandeur(Bundles, Index_Grandeur, combinations, style);
}

void CDbGrandeurStyleBlockObjectTable::Recense_Index(CDbCombinedObjectTable const& combinations, short style)
{
    for (CDbGrandeurStyleBlockObject& grandeur : *this)
        grandeur.Recense_Index(combinations, style);
}

// ---- Size block ----

CDbBlockGrandeursObject::CDbBlockGrandeursObject(CDbCombinedObject const& first)
    : Composants(new CDbCombinedObjectTable())
{
    Composants->push_back(first);
    ++Nb_Blocs_Alloues();
}

CDbBlockGrandeursObject::CDbBlockGrandeursObject(CDbBlockGrandeursObject const& other)
{
    // The copy frees the block's old content first; here the pointers are still null from their
    // initialisers, so there is none.
    Copier_Le_Bloc(other);
    // Counted after the copy: if that throws, no destructor runs to take the count back.
    ++Nb_Blocs_Alloues();
}

CDbBlockGrandeursObject& CDbBlockGrandeursObject::operator=(CDbBlockGrandeursObject const& other)
{
    // The block stays one live block: its count neither rises nor falls.
    Copier_Le_Bloc(other);
    return *this;
}

CDbBlockGrandeursObject::~CDbBlockGrandeursObject()
{
    Detruire_Bloc();
}

void CDbBlockGrandeursObject::Copier_Le_Bloc(CDbBlockGrandeursObject const& other)
{
    if (&other == this)
        return;
    // The copies are made before anything of this block is freed, so a failed allocation leaves it
    // as it was.
    std::unique_ptr<CDbCombinedObjectTable> composants;
    if (other.Composants != nullptr)
        composants = std::make_unique<CDbCombinedObjectTable>(*other.Composants);
    std::unique_ptr<CDbGrandeurStyleBlockObjectTable> grandeurs;
    if (other.Grandeurs != nullptr)
        grandeurs = std::make_unique<CDbGrandeurStyleBlockObjectTable>(*other.Grandeurs);
    // The chain is copied last because nothing owns it until it is stored below; if this call
    // throws, the two lists above are freed by their holders.
    CDbGrPolysObject* groupes = other.Groupes_Places != nullptr
        ? Copie_Liste_De_GrPolys(other.Groupes_Places, false, false)
        : nullptr;
    Liberer_Contenu_Bloc(*this);
    Composants = composants.release();
    Grandeurs = grandeurs.release();
    Groupes_Places = groupes;
    Style = other.Style;
    No_Layer = other.No_Layer;
    Rect = other.Rect;
}

void CDbBlockGrandeursObject::Detruire_Bloc()
{
    // The destructor runs this as well, so a direct call on a block that is destroyed later lowers
    // the counter twice.
    Liberer_Contenu_Bloc(*this);
    --Nb_Blocs_Alloues();
}

short CDbBlockGrandeursObject::Get_Nb_Composants() const
{
    return static_cast<short>(Composants->size());
}

CDbCombinedObject* CDbBlockGrandeursObject::Get_Composant(short i)
{
    // The pointer leads into the vector: adding a combination or replacing the list can leave it
    // dangling. An index outside the list throws.
    return &Composants->at(Position_Bloc(t_0_Based(i)));
}

void CDbBlockGrandeursObject::Ajouter_Composant_Liste_Composants_Du_Bloc(CDbCombinedObject const& combination)
{
    Composants->push_back(combination);
}

void CDbBlockGrandeursObject::Nouvelle_Liste_De_Composants()
{
    // Allocated before the old list is deleted, so a failure keeps the old one. The block ends
    // with an empty list, not a null one.
    auto* composants = new CDbCombinedObjectTable();
    delete Composants;
    Composants = composants;
}

void CDbBlockGrandeursObject::Trier_Composants_Data(bool withQuantity)
{
    Composants->Trie_Liste_Composants(withQuantity);
}

void CDbBlockGrandeursObject::Nouvelle_Liste_De_Grandeurs_Bloc()
{
    auto* grandeurs = new CDbGrandeurStyleBlockObjectTable();
    delete Grandeurs;
    Grandeurs = grandeurs;
}

void CDbBlockGrandeursObject::Ajouter_Grandeur_Bloc_Liste(CDbGrandeurStyleBlockObject const& size)
{
    KIV_ASSERT(Grandeurs != nullptr);
    Grandeurs->push_back(size);
}

void CDbBlockGrandeursObject::Remplir_Les_Grandeurs_Styles_Bloc()
{
    // The set only serves to count the distinct styles. With no combination it is empty, and no
    // size list is made.
    std::set<short> styles;
    for (CDbCombinedObject const& combinaison : *Composants)
        styles.insert(combinaison.Style);
    if (styles.size() == 1) {
        Style = Composants->front().Style;
        Nouvelle_Liste_De_Grandeurs_Bloc();
        std::set<short> vues;
        for (CDbCombinedObject const& combinaison : *Composants) {
            // insert reports false for an index seen before, so each size enters once, in order of
            // first appearance: 4, 2, 4 gives 4, 2.
            if (combinaison.Style != Style || !vues.insert(combinaison.Index_Grandeur).second)
                continue;
            CDbGrandeurStyleBlockObject grandeur;
            // Second parts carry 0 as this index, so those of a block share a single entry. The
            // bundles stay empty until the next pass fills them.
            grandeur.Index_Grandeur = combinaison.Index_Grandeur;
            Grandeurs->push_back(grandeur);
        }
    }
    // A block of several styles cannot be given sizes; one that had a list keeps it.
    if (Grandeurs == nullptr)
        beep();
}

void CDbBlockGrandeursObject::Remplir_Les_Bundles_Grandeurs_Styles_Bloc()
{
    // Style was stored by Remplir_Les_Grandeurs_Styles_Bloc, which therefore has to run first.
    // Without a size list there is nothing to fill.
    if (Grandeurs != nullptr)
        Grandeurs->Recense_Index(*Composants, Style);
}

short CDbBlockGrandeursObject::Get_Nb_Grandeurs_Bloc() const
{
    // The size getters need a list made beforehand: a block fresh from its constructor has none,
    // which is not the same as an empty one.
    KIV_ASSERT(Grandeurs != nullptr);
    return static_cast<short>(Grandeurs->size());
}

short CDbBlockGrandeursObject::Get_Ind_Grandeur(short i) const
{
    KIV_ASSERT(Grandeurs != nullptr);
    return Grandeurs->at(Position_Bloc(t_0_Based(i))).Index_Grandeur;
}

short CDbBlockGrandeursObject::Get_Nb_Bundles(short i) const
{
    KIV_ASSERT(Grandeurs != nullptr);
    return static_cast<short>(Grandeurs->at(Position_Bloc(t_0_Based(i))).Bundles.size());
}

void CDbBlockGrandeursObject::Set_GrPolys_Places_Bloc(CDbGrPolysObject* groups)
{
    // The block owns its chain, and overwriting the pointer would lose the groups it leads to.
    // Even a null argument is refused once groups are set.
    if (Groupes_Places != nullptr)
        KIV_FAIL("Unexpected error.");
    Groupes_Places = groups;
}

void Fixe_Nb_Blocs_Alloues_A_Zero()
{
    // Only the number is reset. Each block still alive lowers it later when destroyed, so the
    // count is right only if none is alive now.
    Nb_Blocs_Alloues() = 0;
}

short Get_Nb_Blocs_Alloues()
{
    return Nb_Blocs_Alloues();
}

// ---- Size-block table ----

CDbBlocksGrandeursObjectTable::CDbBlocksGrandeursObjectTable(CDbBlocksGrandeursObjectTable const& other)
    : std::vector<CDbBlockGrandeursObject*>()
{
    try {
        // The base starts empty instead of being copied: copied pointers would make two tables
        // delete the same blocks.
        Copier_La_Liste_Blocs(other);
    } catch (...) {
        // The destructor does not run for a table that was never made.
        Detruire_Liste_Blocs();
        throw;
    }
}

CDbBlocksGrandeursObjectTable& CDbBlocksGrandeursObjectTable::operator=(CDbBlocksGrandeursObjectTable const& other)
{
    if (&other == this)
        return *this;
    // The new blocks are made first, so a failure leaves this table as it was. After the swap the
    // temporary holds only null entries, which its destructor can delete without effect.
    CDbBlocksGrandeursObjectTable copie(other);
    Detruire_Liste_Blocs();
    swap(copie);
    return *this;
}

CDbBlocksGrandeursObjectTable::~CDbBlocksGrandeursObjectTable()
{
    Detruire_Liste_Blocs();
}

void CDbBlocksGrandeursObjectTable::Copier_La_Liste_Blocs(CDbBlocksGrandeursObjectTable const& other)
{
    // With the room reserved, push_back cannot fail on a reallocation just after a block was made,
    // when nothing else would own it. Null entries are copied as null, so positions match those of
    // the source.
    reserve(size() + other.size());
    for (CDbBlockGrandeursObject const* bloc : other)
        push_back(bloc != nullptr ? new CDbBlockGrandeursObject(*bloc) : nullptr);
}

void CDbBlocksGrandeursObjectTable::Detruire_Liste_Blocs()
{
    // The table keeps its length, with null in every place, so a second call deletes nothing
    // twice.
    for (CDbBlockGrandeursObject*& bloc : *this) {
        delete bloc;
        bloc = nullptr;
    }
}

void CDbBlocksGrandeursObjectTable::Vider_Contenu_Des_Composants_Bloc()
{
    // Regions, sizes and groups stay. A block emptied this way no longer matches a key, so adding
    // the same key again makes a new block.
    for (CDbBlockGrandeursObject* bloc : *this) {
        if (bloc != nullptr)
            bloc->Nouvelle_Liste_De_Composants();
    }
}

void CDbBlocksGrandeursObjectTable::Ajouter_Un_Bloc_Grandeurs_Si_Non_Dedans(CDbPolygone* polygon, bool secondPart,
                                                                            short style, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    *err = 0;
    // The size goes into one field and 0 into the other: index 5 gives (5, 0) for a polygon and
    // (0, 5) for a second part, which keeps the two in separate blocks until the merge.
    CDbCombinedObject cle;
    cle.Index_Grandeur = secondPart ? short(0) : polygon->Index_Grandeur;
    cle.Index_Grandeur_Partie = secondPart ? polygon->Index_Grandeur : short(0);
    cle.Bundle = polygon->Bundle_Lettre;
    cle.Style = style;
    double const x = polygon->Centre.x;
    double const y = polygon->Centre.y;
    // A centre at (10, 20) gives the corners (9, 21) and (11, 19). The region of a block follows
    // the centres of its polygons, not their outlines.
    Rect_Reel const carre(x - kDemiCoteCarreBloc, y + kDemiCoteCarreBloc, x + kDemiCoteCarreBloc,
                          y - kDemiCoteCarreBloc);
    for (CDbBlockGrandeursObject* bloc : *this) {
        if (bloc == nullptr || bloc->Composants == nullptr || bloc->Composants->empty())
            continue;
        // Only the first combination is compared. That is enough while a block holds one; the
        // combinations gained in a merge would not be found, so adding comes before merging.
        if (Meme_Cle_Bloc(bloc->Composants->front(), cle)) {
            bloc->Rect.Union_Des_Rect(bloc->Rect, carre);
            return;
        }
    }
    // The holder keeps the block until the table has taken its pointer; released earlier, it would
    // leak if push_back threw.
    auto bloc = std::make_unique<CDbBlockGrandeursObject>(cle);
    bloc->Rect = carre;
    push_back(bloc.get());
    bloc.release();
}

void CDbBlocksGrandeursObjectTable::Trie_Liste_Bloc_Grandeurs()
{
    // Blocks with the same left edge also answer true, the convention of the combinations' sort.
    // Both sorts follow the pointers without a test, so the table may hold no null entry here.
    Tri_Shell(*this, [](CDbBlockGrandeursObject const* a, CDbBlockGrandeursObject const* b) {
        return !(a->Rect.Gauche > b->Rect.Gauche);
    });
    for (CDbBlockGrandeursObject* bloc : *this)
        bloc->Trier_Composants_Data(true);
}

short CDbBlocksGrandeursObjectTable::Rectangle_Bloc_En_Chevauchement_Avec_Autre(t_0_Based i, short* other)
{
    KIV_ASSERT(other != nullptr);
    Rect_Reel const& rect = at(Position_Bloc(i))->Rect;
    *other = 0;
    short const nombre = static_cast<short>(size());
    for (short j = 1; j <= nombre; ++j) {
        // i counts from 0 and j from 1: for i = 2 the block itself is j = 3.
        if (j == static_cast<short>(i) + 1)
            continue;
        Rect_Reel const& autre = (*this)[static_cast<std::size_t>(j - 1)]->Rect;
        // Rectangles that only touch do not overlap.
        if (!autre.Vide && Deux_Rect_Intersection(&rect, &autre)) {
            *other = j;
            break;
        }
    }
    return nombre;
}

void CDbBlocksGrandeursObjectTable::Fusion_Blocs_En_Chevauchement()
{
    // The count stays valid for the whole loop because absorbed blocks are only marked, and
    // removed at the end.
    short const nombre = static_cast<short>(size());
    for (short i = 1; i <= nombre; ++i) {
        CDbBlockGrandeursObject* bloc = (*this)[static_cast<std::size_t>(i - 1)];
        if (bloc->Rect.Vide)
            continue;
        short j = 0;
        Rectangle_Bloc_En_Chevauchement_Avec_Autre(static_cast<short>(i - 1), &j);
        // The search restarts from the first block after each merge, since a grown region can
        // reach blocks it missed. At equal heights, 0 to 2 meets 1 to 6 and becomes 0 to 6, which
        // now overlaps 5 to 7. Each turn empties one region, so the loop ends.
        while (j != 0) {
            CDbBlockGrandeursObject* absorbe = (*this)[static_cast<std::size_t>(j - 1)];
            // Only the combinations and the region pass over. Sizes and groups of the absorbed
            // block are destroyed with it.
            for (CDbCombinedObject const& combinaison : *absorbe->Composants)
                bloc->Ajouter_Composant_Liste_Composants_Du_Bloc(combinaison);
            bloc->Rect.Union_Des_Rect(bloc->Rect, absorbe->Rect);
            // Absorbed: waits for removal, never found again as overlapping.
            absorbe->Rect.Vide = true;
            Rectangle_Bloc_En_Chevauchement_Avec_Autre(static_cast<short>(i - 1), &j);
        }
    }
    // A removal moves the next block into position k, so k advances only when the block stays;
    // otherwise the second of two neighbouring absorbed blocks would be skipped.
    for (std::size_t k = 0; k < size();) {
        if ((*this)[k]->Rect.Vide)
            Retirer_Bloc_Grandeurs(static_cast<short>(k));
        else
            ++k;
    }
}

void CDbBlocksGrandeursObjectTable::Generer_Contenu_Blocs_Grandeurs()
{
    for (CDbBlockGrandeursObject* bloc : *this) {
        bloc->Remplir_Les_Grandeurs_Styles_Bloc();
        bloc->Remplir_Les_Bundles_Grandeurs_Styles_Bloc();
    }
}

void CDbBlocksGrandeursObjectTable::Retirer_Bloc_Grandeurs(t_0_Based i)
{
    std::size_t const position = Position_Bloc(i);
    if (position >= size())
        KIV_FAIL("Invalid size.");
    // Erasing the entry drops only the pointer, so the block is deleted first.
    delete (*this)[position];
    erase(begin() + static_cast<std::ptrdiff_t>(position));
}

CDbBlockGrandeursObject* CDbBlocksGrandeursObjectTable::Get_Bloc_Grandeurs_Data(t_0_Based i) const
{
    // The table keeps ownership; the pointer is good until the block is removed or the table
    // destroyed.
    return at(Position_Bloc(i));
}

void Creer_Liste_Des_Blocs_Grandeurs_Places(CDbTissusObject* fabric, CDbTissuFileObject* fabricFile,
                                            CDbGrPolysObject* groups, short* err,
                                            CDbBlocksGrandeursObjectTable* table)
{
    // One source of pieces is enough; when both are given, the fabric is used. Blocks already in
    // the table stay and take part in the merge.
    KIV_ASSERT((fabric != nullptr || fabricFile != nullptr) && table != nullptr && err != nullptr);
    *err = 0;
    CDbGrPolysObjectIter groupes(groups);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone)) {
            short style = 0;
            // The blocks made so far stay, unsorted, when a piece is not found.
            if (fabric != nullptr) {
                CDbPieceObject const* piece = fabric->Trouve_Piece_Selon_Index(polygone->Index_Piece, err);
                if (*err != 0)
                    return;
                style = piece->Get_No_Style_Piece();
            } else {
                CDbPieceFileObject const* piece = fabricFile->Retourne_Piece_File_Selon_Index(polygone->Index_Piece, err);
                if (*err != 0)
                    return;
                style = piece->No_Style;
            }
            // The second part is placed by its own centre but takes the style of the whole piece.
            if (polygone->Poly_Cut_Down != nullptr)
                table->Ajouter_Un_Bloc_Grandeurs_Si_Non_Dedans(polygone->Poly_Cut_Down, true, style, err);
            table->Ajouter_Un_Bloc_Grandeurs_Si_Non_Dedans(polygone, false, style, err);
        }
    }
    // The first sort decides which block absorbs the others, as the merge starts from the left. A
    // merge can move a left edge and appends combinations unsorted, so the sort is repeated before
    // the sizes are listed.
    table->Trie_Liste_Bloc_Grandeurs();
    table->Fusion_Blocs_En_Chevauchement();
    table->Trie_Liste_Bloc_Grandeurs();
    table->Generer_Contenu_Blocs_Grandeurs();
}

} // namespace KivSystem
