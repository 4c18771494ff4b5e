/*
 * Keeps, for each master style, which slave size and style stand in for a master size and bundle,
 * nested as style, break-down list, layer, then an ordered list of pairs. Style entries start
 * empty and must be set before anything reads or edits their pairs; after that pairs can be
 * edited, renumbered when a slave style leaves, or copied from the first break-down list to the
 * others. The placement lookup walks one layer's pairs in order and stops at the first fit. Most
 * style-level methods pass through Entree, which checks the style number and the entry, then hand
 * over to that style's lists. The bundle census at the end shares none of this state.
 */
#include "Laybook/update/Fusion_Styles_Data.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"

namespace KivSystem {

namespace {

// Must stay equal to the header's default for Numero_Grandeur_Esclave, so that a pair that loses
// its slave looks like one never paired.
constexpr short kAucuneGrandeurEsclave = -32000;
// A placed polygon holds its bundle as a letter code: bundle 1 is 'A' (65).
constexpr short kCodeAvantBundleA = 64;

// A 1-based number as a vector position: numbers below 1 become positions that the
// range check refuses.
std::size_t Position_Fusion(short number)
{
    // The signed result is widened to an unsigned type: 1 gives position 0, while 0 gives -1,
    // which becomes a huge position that at() rejects with std::out_of_range.
    return static_cast<std::size_t>(static_cast<short>(number - 1));
}

} // namespace

// ---- Pairs ----

void Deux_Grandeurs::Corriger_Index_L_Listes_Fusion(short s)
{
    // With s = 2, slave styles 1, 2, 3 become 1, 0, 2. An unpaired 0 stays 0, as s counts from 1.
    // Call it once per removed style, since a second call would shift the later styles again.
    if (Style_Esclave == s) {
        Style_Esclave = 0;
        Numero_Grandeur_Esclave = kAucuneGrandeurEsclave;
    } else if (Style_Esclave > s) {
        --Style_Esclave;
    }
}

void Liste_Fusion_2_Grandeurs_Data::Corriger_Index_L_Listes_Fusion(short s)
{
    for (Deux_Grandeurs& paire : *this)
        paire.Corriger_Index_L_Listes_Fusion(s);
}

void Liste_Fusion_Layers_Data::Corriger_Index_L_Listes_Fusion(short s)
{
    for (Liste_Fusion_2_Grandeurs_Data& paires : *this)
        paires.Corriger_Index_L_Listes_Fusion(s);
}

// ---- The lists of one master style ----

L_BreakDowns_Tissu_Data::L_BreakDowns_Tissu_Data(short count, short layers)
    : BreakDowns(static_cast<std::size_t>(count))
{
    // The vector starts with null pointers; each is filled here because the other methods
    // dereference the lists without testing them.
    for (std::unique_ptr<Liste_Fusion_Layers_Data>& liste : BreakDowns)
        liste = std::make_unique<Liste_Fusion_Layers_Data>(static_cast<std::size_t>(layers));
}

L_BreakDowns_Tissu_Data::~L_BreakDowns_Tissu_Data() = default;

short L_BreakDowns_Tissu_Data::Get_Nb_Layers(short b) const
{
    return static_cast<short>(BreakDowns.at(Position_Fusion(b))->size());
}

Liste_Fusion_2_Grandeurs_Data& L_BreakDowns_Tissu_Data::Get_Liste_Fusion_Grandeurs_Du_Layer(short b, short layer)
{
    // The result refers to the stored list itself, so the setter and the pairing change below
    // write through it.
    t_1_Based const numero(layer);
    return BreakDowns.at(Position_Fusion(b))->at(Position_Fusion(numero));
}

void L_BreakDowns_Tissu_Data::Set_Liste_Fusion_Grandeurs_Du_Layer(short b, short layer,
                                                                 Liste_Fusion_2_Grandeurs_Data const& pairs)
{
    // The whole list is replaced by a copy, so the number of pairs may change; the layer itself
    // must already exist.
    Get_Liste_Fusion_Grandeurs_Du_Layer(b, layer) = pairs;
}

void L_BreakDowns_Tissu_Data::Modifier_Jumelage_Liste_Fusion(short layer, short element, short slaveSize,
                                                            short slaveStyle, short b)
{
    // Only the slave half is rewritten; the master size and bundle that the lookup matches on
    // stay. A bad element number throws before either field changes.
    Deux_Grandeurs& paire = Get_Liste_Fusion_Grandeurs_Du_Layer(b, layer).at(Position_Fusion(element));
    paire.Numero_Grandeur_Esclave = slaveSize;
    paire.Style_Esclave = slaveStyle;
}

void L_BreakDowns_Tissu_Data::Corriger_Index_L_Listes_Fusion(short s)
{
    for (std::unique_ptr<Liste_Fusion_Layers_Data>& liste : BreakDowns)
        liste->Corriger_Index_L_Listes_Fusion(s);
}

void L_BreakDowns_Tissu_Data::IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(t_0_Based b, t_1_Based layer, short sizeNumber,
                                                              short bundleCode, short* slaveStyle, short* slaveSize)
{
    KIV_ASSERT(slaveStyle != nullptr && slaveSize != nullptr);
    // b already counts from 0 and is used as it stands, while layer counts from 1 and goes through
    // Position_Fusion.
    Liste_Fusion_2_Grandeurs_Data const& paires
        = BreakDowns.at(static_cast<std::size_t>(static_cast<short>(b)))->at(Position_Fusion(layer));
    for (Deux_Grandeurs const& paire : paires) {
        if (paire.Numero_Grandeur_Maitre != sizeNumber)
            continue;
        // A pair for bundle 2 fits code 66 ('B'), as 2 + 64 = 66. Bundle 0 skips this test, so
        // such a pair placed ahead of a specific one for the same size hides it.
        if (paire.Bundle_Maitre != 0 && paire.Bundle_Maitre + kCodeAvantBundleA != bundleCode)
            continue;
        *slaveStyle = paire.Style_Esclave;
        *slaveSize = paire.Numero_Grandeur_Esclave;
        // A fitting pair without a slave also ends the search, and hands back style 0 and size
        // -32000.
        return;
    }
}

// ---- Every master style ----

Liste_Data_Fusion_Styles_Data::Liste_Data_Fusion_Styles_Data(short n) : Styles(static_cast<std::size_t>(n))
{
}

Liste_Data_Fusion_Styles_Data::~Liste_Data_Fusion_Styles_Data() = default;

L_BreakDowns_Tissu_Data& Liste_Data_Fusion_Styles_Data::Entree(short style) const
{
    // The range check comes first, then the test for an unset entry. The reference is not const
    // even though the method is, which lets the modifying methods use it too.
    L_BreakDowns_Tissu_Data* entree = Styles.at(Position_Fusion(style)).get();
    // Users set every entry before they read one.
    KIV_ASSERT(entree != nullptr);
    return *entree;
}

void Liste_Data_Fusion_Styles_Data::Set_Liste_Break_Downs_Du_Style(short style, L_BreakDowns_Tissu_Data* lists)
{
    // The position is checked before ownership passes: if at() throws, the caller still owns the
    // lists. A null pointer makes the entry unset again.
    Styles.at(Position_Fusion(style)).reset(lists);
}

bool Liste_Data_Fusion_Styles_Data::Le_Style_Est_Par_Tissu(short style) const
{
    return Entree(style).Par_Tissu;
}

short Liste_Data_Fusion_Styles_Data::Get_Nb_Layers(short style, short b) const
{
    return Entree(style).Get_Nb_Layers(b);
}

Liste_Fusion_2_Grandeurs_Data Liste_Data_Fusion_Styles_Data::Get_Liste_Fusion_Grandeurs_Du_Layer(short style, short b,
                                                                                                 short layer) const
{
    // Returned as a copy, so changing it leaves the stored pairs alone; use
    // Modifier_Jumelage_Liste_Fusion for that.
    return Entree(style).Get_Liste_Fusion_Grandeurs_Du_Layer(b, layer);
}

void Liste_Data_Fusion_Styles_Data::Modifier_Jumelage_Liste_Fusion(short style, short layer, short element,
                                                                  short slaveSize, short slaveStyle, short b)
{
    Entree(style).Modifier_Jumelage_Liste_Fusion(layer, element, slaveSize, slaveStyle, b);
}

void Liste_Data_Fusion_Styles_Data::Corriger_Index_L_Listes_Fusion(short s)
{
    // An entry never set holds no pair to correct.
    for (std::unique_ptr<L_BreakDowns_Tissu_Data>& entree : Styles) {
        if (entree != nullptr)
            entree->Corriger_Index_L_Listes_Fusion(s);
    }
}

void Liste_Data_Fusion_Styles_Data::Mettre_Premier_BreakDown_Pour_Tous()
{
    // Every condition is checked before the first copy, so a refusal changes nothing.
    for (std::unique_ptr<L_BreakDowns_Tissu_Data> const& entree : Styles) {
        KIV_ASSERT(entree != nullptr);
        // Fewer than two lists leaves nothing to copy to, and the test also keeps front() off an
        // empty vector.
        if (entree->Par_Tissu || entree->BreakDowns.size() < 2)
            continue;
        std::size_t const couches = entree->BreakDowns.front()->size();
        // The copy below indexes the first list without a range check, so no other list may have
        // more layers: with 3 in the first, 2 passes and 4 is refused.
        for (std::unique_ptr<Liste_Fusion_Layers_Data> const& liste : entree->BreakDowns)
            KIV_ASSERT(liste->size() <= couches);
    }
    for (std::unique_ptr<L_BreakDowns_Tissu_Data>& entree : Styles) {
        // Must skip the same styles as the checking pass, or lists whose sizes were not checked
        // would be copied.
        if (entree->Par_Tissu || entree->BreakDowns.size() < 2)
            continue;
        Liste_Fusion_Layers_Data const& premiere = *entree->BreakDowns.front();
        for (std::size_t b = 1; b < entree->BreakDowns.size(); ++b) {
            Liste_Fusion_Layers_Data& liste = *entree->BreakDowns[b];
            // The loop follows the target's length, so a shorter list keeps its layer count. The
            // copies are independent: a pair changed later in the first list does not reach the
            // others until this runs again.
            for (std::size_t k = 0; k < liste.size(); ++k)
                liste[k] = premiere[k];
        }
    }
}

void Liste_Data_Fusion_Styles_Data::IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(t_0_Based b, t_0_Based layer, t_0_Based style,
                                                                    short sizeNumber, short bundleCode,
                                                                    short* slaveStyle, short* slaveSize)
{
    // Style and layer move from counting from 0 to counting from 1, while b passes unchanged:
    // style 2, layer 0 reads entry 3, layer 1.
    Entree(static_cast<short>(style + 1))
        .IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(b, t_1_Based(static_cast<short>(layer + 1)), sizeNumber, bundleCode,
                                          slaveStyle, slaveSize);
}

// ---- Bundle census ----

void Grandeur_Bloc_Data::Recense_Index(CDbCombinedObjectTable const& combinations, short style)
{
    // Index_Grandeur must be set beforehand, as it selects the size. Bundles is a set, so a bundle
    // shared by several combinations is held once.
    Recenser_Bundles_Grandeur(Bundles, Index_Grandeur, combinations, style);
}

void Liste_Grand_Du_Style_Bloc_Data::Recense_Index(CDbCombinedObjectTable const& combinations, short style)
{
    for (Grandeur_Bloc_Data& grandeur : *this)
        grandeur.Recense_Index(combinations, style);
}

} // namespace KivSystem
