/*
 * Flattens a marker drawing into a list of bundles and ranks that list. The two list builders read
 * different sources, the size tables of one fabric or the drawing's display entries, and both pass
 * through one helper that appends without clearing what the list already holds. Ranking is a
 * separate, later step that sorts with the comparer and then asks the same comparer where one rank
 * ends and the next begins.
 */
#include "estimator/tallyra/SectionReference.h"

#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <algorithm>

namespace n_Placeur {

namespace {

// Appends the bundles 0 to count - 1 of one size, each ranked by its place in
// the list.
void ajouterBundles(QString const& nomStyle, short numeroGrandeur, short nombre,
                    std::vector<SectionReference>& liste)
{
    for (short bundle = 0; bundle < nombre; ++bundle) {
        SectionReference reference;
        reference.nomStyle = nomStyle;
        reference.numeroGrandeur = numeroGrandeur;
        reference.numeroBundle = bundle;
        reference.rang = int(liste.size()) + 1;
        liste.push_back(reference);
    }
}

} // namespace

bool SectionComparer::operator()(SectionReference const& a, SectionReference const& b) const
{
    if (!parGrandeur && !parBundle && !parNom)
        return a.rang < b.rang;
    // A key decides only where the two values differ; equal values fall through to the next chosen
    // key.
    if (parNom && a.nomStyle != b.nomStyle)
        return a.nomStyle < b.nomStyle;
    if (parGrandeur && a.numeroGrandeur != b.numeroGrandeur)
        return a.numeroGrandeur < b.numeroGrandeur;
    if (parBundle && a.numeroBundle != b.numeroBundle)
        return a.numeroBundle < b.numeroBundle;
    // Equal on every chosen key: neither comes first, as std::sort requires of its order, and the
    // ranking reads this as one shared rank.
    return false;
}

void createSectionList(KivSystem::CDbMarkerDrawing* dessin, short tissu, std::vector<SectionReference>& liste)
{
    if (!dessin || !dessin->Get_Styles())
        return;
    const short nombreStyles = short(dessin->Get_Styles()->size());
    for (short indice = 0; indice < nombreStyles; ++indice) {
        const QString nom = dessin->Avoir_Style(indice)->Get_Style_Name();
        short erreur = 0;
        KivSystem::CDbLayerGrandeursObjectTable* grandeurs = dessin->Trouver_Liste_Grandeurs_Layer(indice, tissu, &erreur);
        if (erreur != 0 || !grandeurs)
            continue;
        for (short position = 0; position < grandeurs->Get_Nb_Grandeurs_Style(); ++position) {
            KivSystem::CDbStyleGrandeurObject* grandeur = grandeurs->Get_Grandeur_Style(position);
            // Quantities of 2, 5 and 3 over three layers give 5, so bundles 0 to 4; starting from
            // 0, a size without garments adds nothing.
            short plusGrande = 0;
            for (short layer = 0; layer < grandeur->Get_Nb_Layers(); ++layer)
                plusGrande = std::max(plusGrande, grandeur->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(layer)));
            ajouterBundles(nom, grandeur->No_Grandeur, plusGrande, liste);
        }
    }
}

void createSectionList(KivSystem::CDbMarkerDrawing* dessin, std::vector<SectionReference>& liste)
{
    if (!dessin || !dessin->Display_Grandeurs)
        return;
    for (KivSystem::CDbDisplayGrandeurObject const* entree : *dessin->Display_Grandeurs) {
        if (!entree || entree->Quantite <= 0 || entree->Le_Display_Grandeur_Est_En_CutDown())
            continue;
        // The entry's style number counts from 1, the drawing's styles from 0.
        const QString nom = dessin->Avoir_Style(short(entree->No_Style - 1))->Get_Style_Name();
        ajouterBundles(nom, entree->No_Grandeur, entree->Quantite, liste);
    }
}

void generateRangNumber(std::vector<SectionReference>& liste, bool parGrandeur, bool parBundle, bool parNom)
{
    if (liste.empty())
        return;
    const SectionComparer ordre(parGrandeur, parBundle, parNom);
    std::sort(liste.begin(), liste.end(), ordre);
    int rang = 0;
    std::size_t debut = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        // A new rank starts where the run's first reference sorts before this one: by size alone,
        // sizes 10, 10, 12 get ranks 1, 1, 2.
        if (i == 0 || ordre(liste[debut], liste[i])) {
            debut = i;
            ++rang;
        }
        liste[i].rang = rang;
    }
}

} // namespace n_Placeur
