#include "Laybook/commands/ScaleCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <memory>

namespace KivSystem {

namespace {

// The document's layer count differs from the fabric's.
constexpr short k_Erreur_Nombre_Layers = 3054;
// The warning of a refused scale, in the table of the editing tools' texts.
constexpr int k_Texte_Pas_Polygones = 61;

[[noreturn]] void Lever_Erreur_Scale()
{
    KIV_THROW(FatalError(QCoreApplication::translate("KivSystem::CScaleCommand", "Scale Error")));
}

void Avertir_Scale_Refuse()
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(LIB_Avoir_Texte(strUtilStrings, k_Texte_Pas_Polygones), QString(), nullptr);
}

bool A_Un_Polygone_Plie(CDbGrPolysObject const& group)
{
    for (CDbPolygone const* p = group.Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (p->Sur_Pli)
            return true;
    }
    return false;
}

bool Vider_Pile_Undo(CDbMarkerDrawing* drawing)
{
    if (drawing == nullptr || drawing->undoStack() == nullptr)
        return false;
    drawing->undoStack()->clear();
    return true;
}

// Takes the folded groups of the run (the selected groups in a row from the first
// selected one, or the whole chain) off the layer: their pieces go back to the pieces
// to place and the groups are freed. Older commands may hold them, so the undo stack
// is emptied before the first one goes.
void Extraire_Gr_poly_Plie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool selectionOnly,
                           bool currentLayer, CDbGrPolysObject** chain, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && chain != nullptr && error != nullptr);
    *error = 0;
    CDbGrPolysObject* g = *chain;
    if (selectionOnly) {
        while (g != nullptr && !g->Get_Selection())
            g = g->Suivant;
    }
    bool pileVidee = false;
    while (g != nullptr && (!selectionOnly || g->Get_Selection())) {
        CDbGrPolysObject* const suivant = g->Suivant;
        if (!A_Un_Polygone_Plie(*g)) {
            g = suivant;
            continue;
        }
        Retirer_GrPolys_Des_Tables(drawing, fabric, layer, g, currentLayer, error);
        if (*error != 0)
            return;
        if (g->getWorkSection() == 1) {
            CDbLayerTissuObject* const record = fabric->Layers->at(layer - 1);
            record->Aire_Placee -= g->Aire;
        }
        if (!pileVidee)
            pileVidee = Vider_Pile_Undo(drawing);
        Pop_GrPolys_From_liste(&g, chain);
        Oublier_Objets_Des_Selections({g});
        delete g;
        g = suivant;
    }
}

bool Est_Groupe_Du_Run(CDbGrPolysObject const* g, bool selectionOnly)
{
    return g != nullptr && (!selectionOnly || g->Get_Selection());
}

void Convertir_Crans_Polygone_Scale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                    t_Notch_Table_Conversion const& table, CDbGrPolysObject* group,
                                    CDbPolygone* polygon)
{
    for (CDbPolygone* q : {polygon, polygon->Poly_Cut_Down}) {
        if (q != nullptr)
            NotchConvertCommand::Convert_Replace_Notches_Polygone(drawing, fabric, layer, table, group, e_Crans_Tous,
                                                                   e_Conversion_Reconvertir, q);
    }
}

// Each polygon of the group that does not carry the scale yet, about its own centre;
// with a conversion table, its notches are converted again, with the group's. False
// at the first refusal or error code.
bool Scale_Polygones_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                            CDbScaleObject const& scale, CDbGrPolysObject* group,
                            t_Notch_Table_Conversion const* table, short* error)
{
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        CDbMarkPointObject const centre = p->Centre;
        if (Poly_A_Meme_Scale(p, scale))
            continue;
        bool const ok = p->Scale_Polygone(drawing, fabric, scale, centre, error);
        if (*error != 0)
            return false;
        if (table != nullptr)
            Convertir_Crans_Polygone_Scale(drawing, fabric, layer, *table, group, p);
        if (!ok)
            return false;
    }
    return true;
}

bool A_Une_Partie_Coupee(CDbGrPolysObject const& group)
{
    for (CDbPolygone const* p = group.Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (Poly_Split(p))
            return true;
    }
    return false;
}

// Whether every polygon of the run that the scale will reach takes it, tried on copies
// of the groups: a refusal is then known before any group leaves the layer or any
// slave its fabric. The folded groups and those holding parts of split pieces leave
// before the scale, so they are not tried. An error code is left to the scale itself.
bool Run_Accepte_Le_Scale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbScaleObject const& scale,
                          CDbGrPolysObject* first, bool selectionOnly)
{
    for (CDbGrPolysObject* g = first; Est_Groupe_Du_Run(g, selectionOnly); g = g->Suivant) {
        if (A_Un_Polygone_Plie(*g) || A_Une_Partie_Coupee(*g))
            continue;
        std::unique_ptr<CDbMarkerObject> const copie(g->clone(true));
        auto* const essai = qobject_cast<CDbGrPolysObject*>(copie.get());
        KIV_ASSERT(essai != nullptr);
        short err = 0;
        if (!Scale_Polygones_Groupe(drawing, fabric, 0, scale, essai, nullptr, &err) && err == 0)
            return false;
    }
    return true;
}

void Ajouter_Run(QList<CDbMarkerObject*>& groups, CDbGrPolysObject* first, bool selectionOnly)
{
    for (CDbGrPolysObject* g = first; Est_Groupe_Du_Run(g, selectionOnly); g = g->Suivant)
        groups.append(g);
}

} // namespace

CScaleCommand::CScaleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer,
                             CDbScaleObject* scale, bool selection)
    : CSnapshotCommand(document), Selection(selection)
{
    Tissu = fabric;
    Layer = layer;
    if (scale != nullptr)
        Nouveau_Scale = *scale;
    setText(tr("Scale"));
}

CScaleCommand::~CScaleCommand()
{
    for (Paire const& p : Paires)
        delete p.Copie;
    Paires.clear();
}

void CScaleCommand::Echanger_Paires(bool backwards)
{
    boost::shared_ptr<Document> const document = this->document();
    if (!document || Tissu == nullptr || Tissu->Layers == nullptr)
        return;
    for (Paire const& p : Paires) {
        if (!p.Groupe)
            continue;
        if (backwards)
            document->replacePiece(p.Groupe, p.Copie, Tissu, p.Layer);
        else
            document->replacePiece(p.Copie, p.Groupe, Tissu, p.Layer);
    }
    if (!Tissu_Mis_A_L_Echelle)
        return;
    Tissu->Scale = backwards ? Ancien_Scale : Nouveau_Scale;
    // The base measures the command's layer; the fabric scale measured the others. An
    // undo gives them the lengths they had, not new measures: a marker read with a
    // stand-by length its groups do not give gets back the bytes it had.
    short const n = Nombre_Layers_Tissu(*Tissu);
    for (short i = 1; i <= n; ++i) {
        if (i == Layer)
            continue;
        if (backwards && i <= Longueurs_Avant.size()) {
            Tissu->Set_Longueur_Occupee_Layer(i, Longueurs_Avant.at(i - 1).first);
            Tissu->Set_Longueur_Occupee_Stand_By(i, Longueurs_Avant.at(i - 1).second);
            continue;
        }
        short err = 0;
        Tissu->Recalculer_Longueur_Du_Layer(i, &err);
    }
}

void CScaleCommand::redo()
{
    runGuarded([this] {
        if (Premier_Redo)
            Premier_Redo = false;
        else
            Echanger_Paires(false);
    });
    CMarkerUndoRedoCommand::redo();
}

void CScaleCommand::undo()
{
    runGuarded([this] { Echanger_Paires(true); });
    CMarkerUndoRedoCommand::undo();
}

bool CScaleCommand::doScale()
{
    boost::shared_ptr<Document> const document = this->document();
    if (!document)
        return false;
    // No outline takes a zero percentage: refused as a placed one's refusal is, also
    // when nothing is placed yet, or the fabric would keep a scale its next piece cannot
    // be given.
    if (!Nouveau_Scale.Pourcentages_Valides()) {
        Avertir_Scale_Refuse();
        return false;
    }
    bool result = false;
    bool const ran = runShowingFailure([&] {
        result = Selection ? scaleSelection(Nouveau_Scale, Tissu, Layer) : scaleTissus(Nouveau_Scale, Tissu, Layer);
    });
    if (!ran)
        return false;
    // The push's first redo measures the command's layer, but a scale that took a
    // slave out is obsolete and dropped unrun: its layer is measured here.
    if (result) {
        Mesurer_Layer();
        Verifier_Chevauchements();
    }
    document->findOverlaps();
    document->emitModified();
    return result;
}

void CScaleCommand::Verifier_Chevauchements()
{
    boost::shared_ptr<Document> const document = this->document();
    if (!document || Tissu == nullptr)
        return;
    QVector<short> layers;
    for (Paire const& p : Paires)
        if (!layers.contains(p.Layer))
            layers.append(p.Layer);
    for (short const layer : layers) {
        QList<CDbGrPolysObject*> groups;
        for (Paire const& p : Paires)
            if (p.Layer == layer && p.Groupe)
                groups.append(p.Groupe);
        document->recheckOverlaps(Tissu, layer, groups);
    }
}

void CScaleCommand::Sans_Retour_Si_Un_Esclave_Sort(CDbMarkerDrawing* drawing,
                                                    QList<CDbMarkerObject*> const& groups)
{
    if (!DbCommun::Un_Maitre_Sortirait_Son_Esclave(drawing, groups))
        return;
    Vider_Pile_Undo(drawing);
    // The host pushes a scale that answered true: the stack deletes an obsolete command
    // instead of adding it.
    setObsolete(true);
}

void CScaleCommand::Photographier_Run(CDbMarkerDrawing*, short layer, CDbGrPolysObject* first, bool selectionOnly)
{
    for (CDbGrPolysObject* g = first; Est_Groupe_Du_Run(g, selectionOnly); g = g->Suivant) {
        std::unique_ptr<CDbMarkerObject> clone(g->clone(true));
        auto* copie = qobject_cast<CDbGrPolysObject*>(clone.get());
        KIV_ASSERT(copie != nullptr);
        short err = 0;
        g->exchangeInfos(copie, &err);
        if (err != 0)
            Lever_Erreur_Scale();
        Paires.append({g, copie, layer});
        clone.release();
    }
}

void CScaleCommand::Rendre_Tout(Document& document)
{
    for (int i = Paires.size() - 1; i >= 0; --i) {
        Paire const& p = Paires.at(i);
        if (p.Groupe)
            document.replacePiece(p.Groupe, p.Copie, Tissu, p.Layer);
        delete p.Copie;
    }
    Paires.clear();
    if (Tissu_Mis_A_L_Echelle) {
        Tissu->Scale = Ancien_Scale;
        Tissu_Mis_A_L_Echelle = false;
    }
}

bool CScaleCommand::scaleSelection(CDbScaleObject&, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    boost::shared_ptr<Document> const document = this->document();
    KIV_ASSERT(document != nullptr);
    CDbMarkerDrawing* const drawing = document->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    if (!Run_Accepte_Le_Scale(drawing, fabric, Nouveau_Scale, fabric->GrPolys_Selectionne_Layer(layer), true)) {
        Avertir_Scale_Refuse();
        return false;
    }
    QList<CDbMarkerObject*> run;
    Ajouter_Run(run, fabric->GrPolys_Selectionne_Layer(layer), true);
    Sans_Retour_Si_Un_Esclave_Sort(drawing, run);
    short err = 0;
    // The parts and folded groups leave the layer's own chain: the selection purge that
    // goes with them walks that chain, and would meet a head already freed in a copy.
    CDbGrPolysObject** const chain = &Layer_Tissu_Valide(*fabric, layer).Groupes_Places;
    Extraire_Gr_poly_Coupe(document.get(), fabric, layer, true, true, chain, &err);
    if (err != 0)
        KIV_THROW(FatalError(
            QCoreApplication::translate("KivSystem::CScaleCommand", "Unexpected error: Cannot scale.")));
    Extraire_Gr_poly_Plie(drawing, fabric, layer, true, true, chain, &err);
    if (err != 0)
        Lever_Erreur_Scale();
    CDbGrPolysObject* const first = fabric->GrPolys_Selectionne_Layer(layer);
    bool scaled = false;
    try {
        Photographier_Run(drawing, layer, first, true);
        scaled = Scale_Groupe(drawing, fabric, layer, Nouveau_Scale, true, first, &err) && err == 0;
    } catch (...) {
        Rendre_Tout(*document);
        throw;
    }
    if (scaled) {
        Private_Scrap_Data::instance().Vider_Private_Scrap();
        return true;
    }
    Avertir_Scale_Refuse();
    Rendre_Tout(*document);
    return false;
}

bool CScaleCommand::scaleTissus(CDbScaleObject& scale, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    boost::shared_ptr<Document> const document = this->document();
    KIV_ASSERT(document != nullptr);
    CDbMarkerDrawing* const drawing = document->drawing().get();
    KIV_ASSERT(drawing != nullptr);
    short err = 0;
    short const n = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        Lever_Erreur_Scale();
    if (n != Nombre_Layers_Tissu(*fabric)) {
        err = k_Erreur_Nombre_Layers;
        Lever_Erreur_Scale();
    }
    // A copy: the scale given may be the command's own old record.
    CDbScaleObject const nouveau = scale;
    QList<CDbMarkerObject*> all;
    for (short i = 1; i <= n; ++i) {
        if (!Run_Accepte_Le_Scale(drawing, fabric, nouveau, fabric->Get_Liste_Groupes_A_Placer(i), false)) {
            Avertir_Scale_Refuse();
            return false;
        }
        Ajouter_Run(all, fabric->Get_Liste_Groupes_A_Placer(i), false);
    }
    Sans_Retour_Si_Un_Esclave_Sort(drawing, all);
    Ancien_Scale = fabric->Scale;
    Longueurs_Avant.clear();
    for (short i = 1; i <= n; ++i)
        Longueurs_Avant.append({fabric->Get_Longueur_Occupee_Layer(i), fabric->Get_Longueur_Occupee_Stand_By(i)});
    try {
        fabric->Scale = nouveau;
        Tissu_Mis_A_L_Echelle = true;
        for (short i = 1; i <= n; ++i) {
            CDbGrPolysObject** const own = &Layer_Tissu_Valide(*fabric, i).Groupes_Places;
            if (*own == nullptr)
                continue;
            Extraire_Gr_poly_Coupe(document.get(), fabric, i, false, i == layer, own, &err);
            if (err != 0)
                Lever_Erreur_Scale();
            Extraire_Gr_poly_Plie(drawing, fabric, i, false, i == layer, own, &err);
            if (err != 0)
                Lever_Erreur_Scale();
            CDbGrPolysObject* const chain = *own;
            Photographier_Run(drawing, i, chain, false);
            bool const ok = Scale_Groupe(drawing, fabric, i, nouveau, false, chain, &err);
            if (err != 0)
                Lever_Erreur_Scale();
            if (!ok) {
                Rendre_Tout(*document);
                Avertir_Scale_Refuse();
                return false;
            }
        }
        for (short i = 1; i <= n; ++i) {
            if (i == layer)
                continue;
            fabric->Recalculer_Longueur_Du_Layer(i, &err);
            if (err != 0)
                Lever_Erreur_Scale();
        }
    } catch (...) {
        Rendre_Tout(*document);
        throw;
    }
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    return true;
}

bool CScaleCommand::Scale_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbScaleObject const& scale, bool selectionOnly, CDbGrPolysObject* first,
                                 short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    if (!Est_Groupe_Du_Run(first, selectionOnly))
        return true;
    t_Notch_Table_Conversion const table = fabric->Avoir_Table_Conversion();
    bool result = true;
    for (CDbGrPolysObject* g = first; result && Est_Groupe_Du_Run(g, selectionOnly); g = g->Suivant) {
        result = Scale_Polygones_Groupe(drawing, fabric, layer, scale, g, &table, error);
        if (*error != 0)
            return false;
        if (g->Contours_Fusion != nullptr) {
            CDbBlockingObject const reglages = g->Blocking;
            g->Fusion_GrPolys(reglages.Garder_Crans, reglages.Sorte, reglages.Uniforme, reglages.Marge_1,
                              reglages.Marge_2, reglages.Marge_3, reglages.Marge_4, error);
            if (*error != 0)
                return false;
        }
        DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, g, true, true, true, error);
        if (*error != 0)
            return false;
        short kind = 0;
        short relation = 0;
        short index = 0;
        g->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
        if (kind == 0 && relation == 0 && index == 0) {
            bool blocking = false;
            for (CDbPolygone const* p = g->Premier_Poly; p != nullptr && !blocking; p = p->Poly_Suivant)
                blocking = CDbPolygone::A_Blocking_Poly(p);
            if (blocking || g->Contours_Fusion != nullptr) {
                drawing->Retourne_Index_Block_Document_Disponible(error, &index);
                if (*error != 0)
                    return false;
                g->Set_Index_Et_Relation_Type_Blocking(3, blocking ? 2 : 1, index);
            }
        }
        fabric->Recalculer_Aire_GrPolys_Place(layer, g);
    }
    return result;
}

} // namespace KivSystem
