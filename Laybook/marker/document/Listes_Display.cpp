// The drawing's size display list: rebuilt whole for one layer or over the active
// layers, temporary lists for other fabrics and layers, and the display index that
// each placed polygon keeps into such a list.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QString>

#include <memory>

namespace KivSystem {

namespace {

constexpr short kSansCutDown = -32000;
// A layer no wider than this carries nothing to show.
constexpr double kLargeurNulle = 0.00006;

bool Layer_Sans_Largeur(CDbTissusObject& fabric, short layer)
{
    return !(fabric.Get_Largeur_Layer_Tissu(layer) > kLargeurNulle);
}

// The size list a style has on the current fabric; null, with the error set, when the
// lookup fails or the style has none there.
CDbLayerGrandeursObjectTable* Liste_Grandeurs_Du_Style(CDbMarkerDrawing& drawing, short style, short* err)
{
    CDbLayerGrandeursObjectTable* const sizes
        = drawing.Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), drawing.Get_Tissu_Courant(), err);
    if (*err != 0)
        return nullptr;
    if (sizes == nullptr)
        *err = kErreurPasDeListeDeGrandeurs;
    return sizes;
}

// Garments turned (value 0) and not turned (value 1) of one size of a style in one
// layer of a one-way fabric; a fabric without orientation table, or a record it
// lacks, counts none.
struct Comptes_Sens
{
    short Tournes = 0;
    short Droits = 0;

    void Ajouter(CDbTissusObject const& fabric, short style, short sizePosition, short layer)
    {
        if (fabric.Sens_Styles == nullptr)
            return;
        QVector<CDbSensStyleObject*> const& styles = fabric.Sens_Styles->Styles;
        if (style < 1 || style > styles.size() || styles[style - 1] == nullptr)
            return;
        QVector<CDbSensGrandeurObject*> const& grandeurs = styles[style - 1]->Grandeurs;
        if (sizePosition < 0 || sizePosition >= grandeurs.size() || grandeurs[sizePosition] == nullptr)
            return;
        QVector<CDbSensVetementObject*> const& layers = grandeurs[sizePosition]->Layers;
        if (layer < 1 || layer > layers.size() || layers[layer - 1] == nullptr)
            return;
        for (short valeur : layers[layer - 1]->Valeurs) {
            if (valeur == 0)
                ++Tournes;
            else if (valeur == 1)
                ++Droits;
        }
    }

    // 0 all turned, 2 both, 1 otherwise (nothing recorded, or only unturned garments).
    short Etat() const
    {
        if (Tournes > 0)
            return Droits > 0 ? short(2) : short(0);
        return 1;
    }
};

// The authentic sizes of a piece that the layer orders, as the rebuild for one layer
// shows them; with a nest, the names are also written into it.
void Ajouter_Grandeurs_Du_Layer(CDbDisplayGrandeurObjectTable* list, CDbTissusObject* fabric, short layer,
                                CDbPieceObject* piece, CDbLayerGrandeursObjectTable* sizes, t_Gradation* nest)
{
    short const style = piece->Get_No_Style_Piece();
    for (short k = 0; k < sizes->Get_Nb_Grandeurs_Style(); ++k) {
        if (sizes->Get_Qte_BreakDown_Grandeur_Layer(k, static_cast<short>(layer - 1)) == 0)
            continue;
        Comptes_Sens sens;
        sens.Ajouter(*fabric, style, k, layer);
        short const quantite = sizes->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, static_cast<short>(k + 1));
        QString nom;
        sizes->Get_Appellation_Grandeur(k, nom);
        Ajouter_Une_Grandeur_Display(list, sizes->Get_Grandeur_Style(k)->No_Grandeur, nom, quantite, style,
                                     sens.Etat());
        if (nest != nullptr)
            nest->Set_Appellation(k, nom);
    }
}

// Puts the drawing's own list back however the lookup that set it aside ends.
class Liste_Mise_De_Cote
{
public:
    Liste_Mise_De_Cote(CDbMarkerDrawing& drawing, CDbDisplayGrandeurObjectTable* replacement)
        : Dessin(drawing), Gardee(drawing.Display_Grandeurs)
    {
        Dessin.Display_Grandeurs = replacement;
    }
    Liste_Mise_De_Cote(Liste_Mise_De_Cote const&) = delete;
    Liste_Mise_De_Cote& operator=(Liste_Mise_De_Cote const&) = delete;
    ~Liste_Mise_De_Cote() { Dessin.Display_Grandeurs = Gardee; }

private:
    CDbMarkerDrawing& Dessin;
    CDbDisplayGrandeurObjectTable* Gardee;
};

void Corriger_Groupes_Du_Layer(CDbDisplayGrandeurObjectTable* list, CDbTissusObject* fabric, short layer, short* err)
{
    CDbGrPolysObject* const premier = fabric->Premier_GrPolys_Layer(layer);
    if (premier != nullptr)
        Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(list, fabric, premier, err);
}

// The member reads the drawing's layer table, the free function a copy of it.
void Ajuster_Index_Selon_Layers(CDbMarkerDrawing& drawing, CDbLayerObjectTable const& layers, short layer, short* err)
{
    *err = 0;
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(static_cast<short>(f - 1));
        for (short i = 1; i <= layers.size(); ++i) {
            if (fabric->Premier_GrPolys_Layer(i) == nullptr)
                continue;
            if (f == drawing.Get_Tissu_Courant() && i == layer) {
                Corriger_Groupes_Du_Layer(drawing.Display_Grandeurs, fabric, i, err);
            } else {
                CDbDisplayGrandeurObjectTable* temporaire = nullptr;
                Creer_Liste_Display_Tempo(fabric, f, i, drawing.Get_Styles(), &temporaire);
                std::unique_ptr<CDbDisplayGrandeurObjectTable> const liste(temporaire);
                // A layer without width has no list: its groups keep their indexes.
                if (liste == nullptr)
                    continue;
                Corriger_Groupes_Du_Layer(liste.get(), fabric, i, err);
            }
            if (*err != 0)
                return;
        }
    }
}

// Whether the drawing's list is the one that shows the layer: the single active
// layer's, or that of several active layers together. A layer it does not show (no
// layer or another one active) carries indexes into a list of its own, as the reader
// and the index correction leave it; the drawing's list would give none or another
// layer's, which showing the layer later corrects outside any step. A refresh or a
// hybrid marker never makes the list again, and another fabric's pieces are not
// looked up here: the drawing's list stands for them as before.
bool Liste_Montre_Le_Layer(CDbMarkerDrawing const& drawing, CDbTissusObject const* fabric, short layer)
{
    if (drawing.Pattern_Refresh != nullptr || drawing.Est_Document_Hybride()
        || fabric != drawing.Avoir_Tissu_Courant())
        return true;
    short err = 0;
    short single = 0;
    if (drawing.Document_Est_En_Mode_Mono_Layer(&err, &single))
        return single == layer;
    if (err != 0 || layer < 1 || layer > drawing.Layers.size())
        return true;
    CDbLayerObject const* const record = drawing.Layers.at(layer - 1);
    return record != nullptr && record->Rang_Stocke != 0;
}

} // namespace

void CDbMarkerDrawing::Regenerer_Liste_Display(short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    Display_Grandeurs->Vider_Liste_Display_Grandeurs();
    CDbTissusObject* const fabric = Avoir_Tissu_Courant();
    if (fabric == nullptr || Layer_Sans_Largeur(*fabric, layer))
        return;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short const style = piece->Get_No_Style_Piece();
        CDbLayerGrandeursObjectTable* const sizes = Liste_Grandeurs_Du_Style(*this, style, err);
        if (sizes == nullptr)
            return;
        Ajouter_Grandeurs_Du_Layer(Display_Grandeurs, fabric, layer, piece, sizes,
                                   Avoir_Style(static_cast<short>(style - 1))->Get_Grading_Style());
    }
    Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(Styles, fabric, Tissu_Courant, layer, Display_Grandeurs);
    Display_Grandeurs->Trie_Liste_Grandeur_Display();
    Corriger_Groupes_Du_Layer(Display_Grandeurs, fabric, layer, err);
}

void CDbMarkerDrawing::Regenerer_Liste_De_Display_En_Multi_Layers(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbTissusObject* const fabric = Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    short const nombre = Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    if (fabric->Layers == nullptr || fabric->Layers->size() != nombre) {
        *err = kErreurNombreDeLayers;
        return;
    }
    Display_Grandeurs->Vider_Liste_Display_Grandeurs();
    auto actif = [this](short layer) {
        CDbLayerObject const* const document = Layers.at(layer - 1);
        return document != nullptr && document->Rang_Stocke != 0;
    };
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short const style = piece->Get_No_Style_Piece();
        CDbLayerGrandeursObjectTable* const sizes = Liste_Grandeurs_Du_Style(*this, style, err);
        if (sizes == nullptr)
            return;
        short const authentiques = sizes->Get_Nb_Grandeurs_Style();
        for (short k = 0; k < authentiques; ++k) {
            short somme = 0;
            Comptes_Sens sens;
            for (short layer = 1; layer <= nombre; ++layer) {
                if (!actif(layer))
                    continue;
                short const quantite = sizes->Get_Qte_BreakDown_Grandeur_Layer(k, static_cast<short>(layer - 1));
                somme = static_cast<short>(somme + quantite);
                if (quantite != 0)
                    sens.Ajouter(*fabric, style, k, layer);
            }
            if (somme <= 0)
                continue;
            QString nom;
            sizes->Get_Appellation_Grandeur(k, nom);
            Ajouter_Une_Grandeur_Display(Display_Grandeurs, sizes->Get_Grandeur_Style(k)->No_Grandeur, nom, somme,
                                         style, sens.Etat());
        }
        // The piece's sizes past the breakdown are its cut-down sizes.
        for (short f = static_cast<short>(authentiques + 1); f <= piece->Get_Nombre_De_Grandeurs_Piece(); ++f) {
            short somme = 0;
            for (short layer = 1; layer <= nombre; ++layer) {
                if (actif(layer))
                    somme = static_cast<short>(somme + sizes->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, f));
            }
            if (somme <= 0)
                continue;
            QString nom;
            Get_Appellation_Cut_Down(piece, sizes, f, nom, err);
            if (*err != 0)
                return;
            CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(f);
            Ajouter_Une_Grandeur_Display_CD(Display_Grandeurs, record->No_Grandeur, record->Valeur_CD, nom, somme,
                                            style, 1);
        }
    }
    Display_Grandeurs->Trie_Liste_Grandeur_Display();
    for (short layer = 1; layer <= nombre; ++layer) {
        if (!actif(layer))
            continue;
        Corriger_Groupes_Du_Layer(Display_Grandeurs, fabric, layer, err);
        if (*err != 0)
            return;
    }
}

void CDbMarkerDrawing::Refaire_La_Table_En_Mono_Layer(short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (Pattern_Refresh != nullptr || Est_Document_Hybride())
        return;
    Regenerer_Liste_Display(layer, err);
}

void CDbMarkerDrawing::Ajuster_Index_Grandeur_Display_Tissus_Groupes(short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    Ajuster_Index_Selon_Layers(*this, Layers, layer, err);
}

void CDbMarkerDrawing::Modifier_Poly_Dans_La_Table_Affichage(short layer, CDbPolygone* polygon, CDbTissusObject* fabric,
                                                             short* error)
{
    KIV_ASSERT(polygon != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    // The second part of a chart or inseparable cut-down is shown with the first.
    bool avecLePremier = false;
    if (polygon->Poly_Cut_Down != nullptr) {
        // The second part of a separable cut-down shows under its own size.
        bool const charte = fabric->Poly_De_Piece_CutDown_Charte(polygon, error);
        if (*error != 0)
            return;
        bool const inseparable = fabric->Poly_De_Grandeur_CutDown_Inseparable(polygon, error);
        if (*error != 0)
            return;
        avecLePremier = charte || inseparable;
        if (!avecLePremier) {
            Modifier_Poly_Dans_La_Table_Affichage(layer, polygon->Poly_Cut_Down, fabric, error);
            if (*error != 0)
                return;
        }
    }
    if (polygon->Partie_Coupee == 0)
        return;
    fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    if (polygon->Index_Grandeur_Display == 0) {
        short const shown = Liste_Montre_Le_Layer(*this, fabric, layer) ? layer : short(0);
        short const index = Trouver_Index_Grandeur_Display(this, shown, polygon, layer, error);
        if (*error != 0)
            return;
        polygon->Index_Grandeur_Display = index;
    }
    // It takes the first part's entry, as the chart's simulated cut gives it and the
    // index correction of the layer's groups leaves it: left at none, the next
    // correction would set it outside any step.
    if (avecLePremier && polygon->Poly_Cut_Down->Index_Grandeur_Display == 0)
        polygon->Poly_Cut_Down->Index_Grandeur_Display = polygon->Index_Grandeur_Display;
}

void Regenerer_Liste_Display(CDbMarkerDrawing* drawing, short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    if (drawing == nullptr) {
        *err = kErreurPasDeDessin;
        return;
    }
    drawing->Regenerer_Liste_Display(layer, err);
}

void Creer_Liste_Display_Tempo(CDbTissusObject* fabric, short fabricNumber, short layer, CDbStyleObjectTable* styles,
                               CDbDisplayGrandeurObjectTable** list)
{
    KIV_ASSERT(fabric != nullptr && styles != nullptr && list != nullptr);
    if (Layer_Sans_Largeur(*fabric, layer))
        return;
    // Handed out only once whole: a failure frees it and leaves the output alone.
    std::unique_ptr<CDbDisplayGrandeurObjectTable> liste(new CDbDisplayGrandeurObjectTable);
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short code = 0;
        CDbLayerGrandeursObjectTable* const sizes = styles->Trouver_Liste_Grandeurs_Layer_Liste_Styles(
            static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error.");
        KIV_ASSERT(sizes != nullptr);
        Ajouter_Grandeurs_Du_Layer(liste.get(), fabric, layer, piece, sizes, nullptr);
    }
    Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(styles, fabric, fabricNumber, layer, liste.get());
    liste->Trie_Liste_Grandeur_Display();
    *list = liste.release();
}

void Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(CDbStyleObjectTable* styles, CDbTissusObject* fabric,
                                                             short fabricNumber, short layer,
                                                             CDbDisplayGrandeurObjectTable* list)
{
    KIV_ASSERT(styles != nullptr && fabric != nullptr && list != nullptr);
    if (fabric->Layers == nullptr || layer < 1 || layer > fabric->Layers->size())
        KIV_FAIL("Unexpected error.");
    CDbDisplayGrandCutDownLayerObjectTable const* const paires = fabric->Layers->at(layer - 1)->Display_Cut_Down;
    if (paires == nullptr)
        return;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short const style = piece->Get_No_Style_Piece();
        for (CDbGrandeurCutDownDisplayObject const& paire : *paires) {
            if (paire.No_Style != style || paire.Quantite == 0)
                continue;
            short code = 0;
            CDbLayerGrandeursObjectTable* const sizes = styles->Trouver_Liste_Grandeurs_Layer_Liste_Styles(
                static_cast<short>(style - 1), fabricNumber, &code);
            if (code != 0)
                KIV_FAIL("Unexpected error.");
            KIV_ASSERT(sizes != nullptr);
            auto nomDe = [&](short sizeNumber) {
                short erreur = 0;
                short const index = piece->Trouve_Piece_Index_Grandeur(sizeNumber, kSansCutDown, &erreur);
                if (erreur != 0 || index < 1 || index > sizes->Get_Nb_Grandeurs_Style())
                    KIV_FAIL("Unexpected error.");
                QString nom;
                sizes->Get_Appellation_Grandeur(index - 1, nom);
                return nom;
            };
            QString const nom
                = QStringLiteral("%1 %2").arg(nomDe(paire.Premiere_Grandeur), nomDe(paire.Seconde_Grandeur));
            Ajouter_Une_Grandeur_Display_CD(list, paire.Premiere_Grandeur, paire.Seconde_Grandeur, nom, paire.Quantite,
                                            style, 1);
        }
    }
}

void Ajuster_Index_Grandeur_Display_Tissus_Groupes(CDbMarkerDrawing* drawing, short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    if (drawing == nullptr) {
        *err = kErreurPasDeDessin;
        return;
    }
    CDbLayerObjectTable const copie = static_cast<CDbMarkerDrawing const*>(drawing)->getLayerObjectTable();
    Ajuster_Index_Selon_Layers(*drawing, copie, layer, err);
}

short Trouver_Index_Grandeur_Display(CDbMarkerDrawing* drawing, short layer, CDbPolygone* polygon, short otherLayer,
                                     short* err)
{
    KIV_ASSERT(drawing != nullptr && polygon != nullptr && err != nullptr);
    *err = 0;
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return 0;
    }
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0)
        return 0;
    CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(polygon->Index_Grandeur);
    CDbDisplayGrandeurObjectTable const* liste = drawing->Display_Grandeurs;
    std::unique_ptr<CDbDisplayGrandeurObjectTable> autre;
    if (layer != otherLayer) {
        autre.reset(new CDbDisplayGrandeurObjectTable);
        {
            Liste_Mise_De_Cote const miseDeCote(*drawing, autre.get());
            drawing->Regenerer_Liste_Display(otherLayer, err);
        }
        if (*err != 0)
            return 0;
        liste = autre.get();
    }
    bool const enCutDown = record->Valeur_CD != kSansCutDown;
    short const style = piece->Get_No_Style_Piece();
    for (int i = 0; i < liste->size(); ++i) {
        CDbDisplayGrandeurObject const* const entry = liste->at(i);
        if (entry->No_Grandeur != record->No_Grandeur || entry->No_Style != style)
            continue;
        if (enCutDown ? entry->Valeur_CD == record->Valeur_CD && entry->Valeur_CD != kSansCutDown
                      : entry->Valeur_CD == kSansCutDown)
            return static_cast<short>(i + 1);
    }
    return 0;
}

} // namespace KivSystem
