// The document's edits of fabric layers and what commands record of them: adding,
// removing and exchanging placed groups, guide lines, texts and polygons, the three
// undo steps the document pushes itself, the clipboard, overlap checks, splice marks,
// the grading nest of a piece, imported pieces and job documents.
//
// Callers change the layer first and push the step afterwards: the first redo of a
// step only records its lists, later undos and redos replay them through addPiece,
// removePiece and replacePiece.

#include "Laybook/marker/document/Document.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/commands/CopyPasteCommand.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/commands/RemovePiecesCommand.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/jobs/PlotSvgGenerator.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/update/MarkerUpdate.h"
#include "Laybook/containers/NIntListe.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QUndoStack>
#include <QVector>

#include <algorithm>
#include <exception>

namespace KivSystem {

namespace {

constexpr short k_Err_Pointeur_Nul = 4203;
constexpr double k_Tolerance_Largeur = 0.00006;

QString documentText(char const* source)
{
    return QCoreApplication::translate("KivSystem::Document", source);
}

// Runs an edit and shows what it throws; false after a failure.
template <typename Edit>
bool Editer_Sans_Lever(Edit const& edit) noexcept
{
    return runShowingFailure(edit);
}

bool Groupe_Dans_Chaine_Du_Layer(CDbTissusObject const& fabric, short layer, CDbGrPolysObject const* group)
{
    for (CDbGrPolysObject const* g = Layer_Tissu_Valide(fabric, layer).Groupes_Places; g != nullptr; g = g->Suivant) {
        if (g == group)
            return true;
    }
    return false;
}

// A group without polygons lies in no section.
bool Groupe_Sur_Le_Tissu(CDbGrPolysObject const* group)
{
    return group->Premier_Poly != nullptr && group->getWorkSection() == 1;
}

CDbLineTableObject* Table_De_La_Ligne(CDbTissusObject const& fabric, short layer, CDbLineObject const* line)
{
    CDbLineTableObject* const table = line->Horizontale ? fabric.Get_Lignes_Horizontales(t_1_Based(layer))
                                                        : fabric.Get_Lignes_Verticales(t_1_Based(layer));
    KIV_ASSERT(table != nullptr);
    return table;
}

// Whether the layer still holds the object itself: the step that added it owns it
// only once an undo really took it out.
bool Objet_Dans_Le_Layer(CDbMarkerObject* object, CDbTissusObject const& fabric, short layer)
{
    if (auto* group = qobject_cast<CDbGrPolysObject*>(object))
        return Groupe_Dans_Chaine_Du_Layer(fabric, layer, group);
    if (auto* line = qobject_cast<CDbLineObject*>(object)) {
        CDbLineTableObject::t_Lignes const& lines = Table_De_La_Ligne(fabric, layer, line)->Lignes;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    if (auto* text = qobject_cast<CDbTextObject*>(object)) {
        t_Liste_VoidPtr const* texts = Layer_Tissu_Valide(fabric, layer).Textes;
        for (t_Elem<void*>* cell = texts != nullptr ? texts->Get_Premier_Elem() : nullptr; cell != nullptr;
             cell = cell->Suivant) {
            if (cell->Valeur == static_cast<void*>(text))
                return true;
        }
        return false;
    }
    // Polygons never leave their group through the document.
    return true;
}

// The pieces added to a fabric layer. While its last undo has taken them out of the
// layer they are nobody else's, so the step frees them when it goes; on a fabric
// without pieces undo takes nothing out.
class AddPiecesCommand : public CMarkerUndoRedoCommand
{
public:
    AddPiecesCommand(boost::shared_ptr<Document> const& document, QList<CDbMarkerObject*> const& added,
                     CDbTissusObject* fabric, short layer)
        : Doc(document), Ajoutes(added)
    {
        Tissu = fabric;
        Layer = layer;
    }
    ~AddPiecesCommand() override
    {
        // A selection may still list them (one made while no layer was current keeps
        // its picks): it forgets them first.
        try {
            Oublier_Objets_Des_Selections(Hors_Layer);
        } catch (...) {
        }
        qDeleteAll(Hors_Layer);
    }

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Ajoutes, QList<CDbMarkerObject*>()};
    }
    void undo() override
    {
        CMarkerUndoRedoCommand::undo();
        Noter_Objets_Hors_Layer();
    }
    void redo() override
    {
        CMarkerUndoRedoCommand::redo();
        Noter_Objets_Hors_Layer();
    }

private:
    void Noter_Objets_Hors_Layer()
    {
        runGuarded([this] {
            // A document that is gone replayed nothing.
            if (!document())
                return;
            QList<CDbMarkerObject*> dehors;
            if (Tissu != nullptr && Tissu->Layers != nullptr) {
                for (CDbMarkerObject* object : Ajoutes) {
                    if (!Objet_Dans_Le_Layer(object, *Tissu, Layer))
                        dehors.append(object);
                }
            }
            Hors_Layer = dehors;
        });
    }

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;
    // Owned: the added objects the last step left outside the layer.
    QList<CDbMarkerObject*> Hors_Layer;
};

// Objects changed in place, with copies of their state before the change. The copies
// never sit in a layer: replacePiece only trades contents, so the step owns them.
class ReplaceIdCommand : public CMarkerUndoRedoCommand
{
public:
    ReplaceIdCommand(boost::shared_ptr<Document> const& document, QList<CDbMarkerObject*> const& after,
                     QList<CDbMarkerObject*> const& copies, CDbTissusObject* fabric, short layer)
        : Apres_Change(after), Copies_Avant(copies), Doc(document)
    {
        Tissu = fabric;
        Layer = layer;
    }
    ~ReplaceIdCommand() override
    {
        qDeleteAll(Copies_Avant);
        Copies_Avant.clear();
    }

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Apres_Change, Copies_Avant};
    }

private:
    QList<CDbMarkerObject*> Apres_Change;
    // Owned.
    QList<CDbMarkerObject*> Copies_Avant;
    boost::weak_ptr<Document> Doc;
};

} // namespace

void Document::addPiece(CDbMarkerObject* object, CDbTissusObject* fabric, short layer)
{
    Editer_Sans_Lever([&] {
        KIV_ASSERT(object != nullptr);
        object->addObject(this, fabric, layer);
        emit pieceAdded(object);
    });
}

void Document::removePiece(CDbMarkerObject* object, CDbTissusObject* fabric, short layer)
{
    Editer_Sans_Lever([&] {
        KIV_ASSERT(object != nullptr);
        object->removeObject(this, fabric, layer);
        emit pieceRemoved(object);
    });
}

void Document::replacePiece(CDbMarkerObject* oldObject, CDbMarkerObject* newObject, CDbTissusObject* fabric,
                            short layer)
{
    Editer_Sans_Lever([&] {
        KIV_ASSERT(oldObject != nullptr);
        oldObject->replacePiece(this, newObject, fabric, layer);
        emit pieceRemoved(oldObject);
        emit pieceAdded(newObject);
    });
}

short Document::addGrPolysObject(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer)
{
    if (group == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    short code = 0;
    Editer_Sans_Lever([&] {
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, group, &code);
        if (code != 0)
            return;
        // The placed area counts the groups on the fabric; removal takes off what this adds.
        if (Groupe_Sur_Le_Tissu(group))
            record.Aire_Placee += group->Aire;
        if (!fabric->Est_Tissu_Hybride() && group->Premier_Poly != nullptr && getModifyPolysTable())
            Modifier_Poly_Dans_Les_Tables(group->Premier_Poly, drawing().get(), layer, fabric, -1, &code);
    });
    return code;
}

short Document::removeGrPolysObject(CDbGrPolysObject* group, CDbTissusObject* fabric, short layer)
{
    if (group == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    short code = 0;
    Editer_Sans_Lever([&] {
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        if (Groupe_Sur_Le_Tissu(group))
            record.Aire_Placee = std::max(0.0, record.Aire_Placee - group->Aire);
        CDbGrPolysObject* popped = group;
        fabric->Pop_Groupe_From_Layer(layer, &popped);
        if (!fabric->Est_Tissu_Hybride()) {
            if (group->Premier_Poly == nullptr) {
                group->Set_Selection(false);
                return;
            }
            if (getModifyPolysTable()) {
                Modifier_Poly_Dans_Les_Tables(group->Premier_Poly, drawing().get(), layer, fabric, +1, &code);
                if (code != 0)
                    return;
            }
        }
        if (group->Premier_Poly != nullptr) {
            DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing().get(), fabric, group, false, true,
                                                                     true, &code);
            if (code != 0)
                return;
        }
        group->Set_Selection(false);
    });
    return code;
}

bool Document::takenOffLayer(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric, short layer,
                             QList<CDbMarkerObject*>& gone) const
{
    gone.clear();
    bool const sorted = Editer_Sans_Lever([&] {
        for (CDbMarkerObject* object : objects) {
            if (fabric == nullptr || fabric->Layers == nullptr || !Objet_Dans_Le_Layer(object, *fabric, layer))
                gone.append(object);
        }
    });
    if (!sorted)
        gone.clear();
    return sorted;
}

void Document::dropRemoved(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric, short layer)
{
    QList<CDbMarkerObject*> gone;
    // Nothing is freed that a failed walk could not tell out of the layer, or that a
    // selection may still name.
    bool const sorted = takenOffLayer(objects, fabric, layer, gone)
                        && Editer_Sans_Lever([&] { Oublier_Objets_Des_Selections(gone); });
    if (sorted)
        qDeleteAll(gone);
}

// The two groups trade contents, each keeping its place. Which one sits in the layer
// depends on the caller (a redo passes the copy first, an undo the layer's group
// first, a first alignment step the layer's group first too), so the roles are read
// from the layer after the exchange: the group in its chain now holds the entering
// state, the other one the leaving state.
short Document::replaceGrPolysObject(CDbGrPolysObject* first, CDbGrPolysObject* second, CDbTissusObject* fabric,
                                     short layer)
{
    if (first == nullptr || second == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    short code = 0;
    Editer_Sans_Lever([&] {
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        // Whether a group is selected is the user's, and the document's selection names
        // the objects: each keeps its own, as it keeps its place. A group photographed
        // while selected would otherwise come back selected after the user cleared the
        // selection, and a later slide of the selection would carry it along.
        bool const premierChoisi = first->Get_Selection();
        bool const secondChoisi = second->Get_Selection();
        first->exchangeInfos(second, &code);
        if (code != 0)
            return;
        first->Set_Selection(premierChoisi);
        second->Set_Selection(secondChoisi);
        bool const premierEntre = Groupe_Dans_Chaine_Du_Layer(*fabric, layer, first);
        CDbGrPolysObject* const entrant = premierEntre ? first : second;
        CDbGrPolysObject* const sortant = premierEntre ? second : first;
        bool const entreSurTissu = Groupe_Sur_Le_Tissu(entrant);
        bool const sortaitDuTissu = Groupe_Sur_Le_Tissu(sortant);
        if (entreSurTissu && sortaitDuTissu)
            record.Aire_Placee = std::max(record.Aire_Placee - sortant->Aire, 0.0) + entrant->Aire;
        else if (entreSurTissu)
            record.Aire_Placee += entrant->Aire;
        else if (sortaitDuTissu)
            record.Aire_Placee -= sortant->Aire;

        if (first->Selection_CD && first->Premier_Poly != nullptr) {
            first->Premier_Poly->Eval_ID_Poly(drawing().get(), fabric, true, &code);
            if (code != 0)
                return;
        }
        if (!fabric->Est_Tissu_Hybride() && getModifyPolysTable()) {
            if (sortant->Premier_Poly != nullptr)
                Modifier_Poly_Dans_Les_Tables(sortant->Premier_Poly, drawing().get(), layer, fabric, +1, &code);
            if (code != 0)
                return;
            if (entrant->Premier_Poly != nullptr)
                Modifier_Poly_Dans_Les_Tables(entrant->Premier_Poly, drawing().get(), layer, fabric, -1, &code);
            if (code != 0)
                return;
        }
        // The entering contents bring back the overlap marks they had when they left
        // the layer, which the checks made since never saw: marked, they are checked
        // again like any moved group, so a replayed exchange gives the marks the first
        // change gave.
        recheckOverlaps(fabric, layer, {entrant});
    });
    return code;
}

void Document::recheckOverlaps(CDbTissusObject* fabric, short layer, QList<CDbGrPolysObject*> const& groups)
{
    if (!msCheckOverlaps || fabric == nullptr)
        return;
    Reverifier_Groupes_Changes(drawing().get(), fabric, layer, groups);
}

short Document::addLineObject(CDbLineObject* line, CDbTissusObject* fabric, short layer)
{
    if (line == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] { Table_De_La_Ligne(*fabric, layer, line)->Inserer(line); });
    return 0;
}

short Document::removeLineObject(CDbLineObject* line, CDbTissusObject* fabric, short layer)
{
    if (line == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        CDbMarkerDrawing const* const drawing = Document::drawing().get();
        KIV_ASSERT(drawing != nullptr);
        if (!drawing->getLockGuidesLine() && drawing->getShowGuidesLine()) {
            // The line itself leaves: another line at the same position stays.
            CDbLineTableObject::t_Lignes& lines = Table_De_La_Ligne(*fabric, layer, line)->Lignes;
            auto const it = std::find(lines.begin(), lines.end(), line);
            if (it != lines.end())
                lines.erase(it);
        }
        line->Set_Selection(false);
    });
    return 0;
}

short Document::replaceLineObject(CDbLineObject* oldLine, CDbLineObject* newLine, CDbTissusObject* fabric, short)
{
    if (oldLine == nullptr || newLine == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        short code = 0;
        oldLine->exchangeInfos(newLine, &code);
    });
    return 0;
}

short Document::addTextObject(CDbTextObject* text, CDbTissusObject* fabric, short layer)
{
    if (text == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        if (record.Textes == nullptr)
            record.Textes = Nouvelle_Liste_De_N_Textes(0);
        Mk_Ajouter_Texte_A_Liste_De_Texte(record.Textes, text, false);
    });
    return 0;
}

short Document::removeTextObject(CDbTextObject* text, CDbTissusObject* fabric, short layer)
{
    if (text == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        if (record.Textes != nullptr)
            CDbTextObject::Extraire_Texte_De_Liste_Textes(text, record.Textes);
        text->Set_Selection(false);
    });
    return 0;
}

short Document::replaceTextObject(CDbTextObject* oldText, CDbTextObject* newText, CDbTissusObject* fabric, short)
{
    if (oldText == nullptr || newText == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        short code = 0;
        oldText->exchangeInfos(newText, &code);
    });
    return 0;
}

short Document::replacePolygonObject(CDbPolygone* oldPolygon, CDbPolygone* newPolygon, CDbTissusObject* fabric,
                                     short)
{
    if (oldPolygon == nullptr || newPolygon == nullptr || fabric == nullptr)
        return k_Err_Pointeur_Nul;
    Editer_Sans_Lever([&] {
        short code = 0;
        oldPolygon->exchangeInfos(newPolygon, &code);
    });
    return 0;
}

namespace {

// The shared pointer first: without it bad_weak_ptr reaches the caller and nothing
// is built. A failure to name or push the step is shown; the step is still answered,
// then not on the stack and its caller's.
CMarkerUndoRedoCommand* Empiler_Etape(Document& document, CMarkerUndoRedoCommand* step, QString const& text)
{
    Editer_Sans_Lever([&] {
        step->setText(text);
        QUndoStack* const stack = document.undoStack();
        KIV_ASSERT(stack != nullptr);
        stack->push(step);
    });
    return step;
}

} // namespace

CMarkerUndoRedoCommand* Document::pushAddCmdUndo(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric,
                                                 short layer, QString const& text)
{
    boost::shared_ptr<Document> const self = shared_from_this();
    return Empiler_Etape(*this, new AddPiecesCommand(self, objects, fabric, layer), text);
}

CMarkerUndoRedoCommand* Document::pushRemoveCmdUndo(QList<CDbMarkerObject*> const& objects, CDbTissusObject* fabric,
                                                    short layer, QString const& text)
{
    boost::shared_ptr<Document> const self = shared_from_this();
    return Empiler_Etape(*this, new CRemovePiecesCommand(self, objects, fabric, layer), text);
}

CMarkerUndoRedoCommand* Document::pushReplaceCmdUndo(QList<CDbMarkerObject*> const& after,
                                                     QList<CDbMarkerObject*> const& before, CDbTissusObject* fabric,
                                                     short layer, QString const& text)
{
    boost::shared_ptr<Document> const self = shared_from_this();
    return Empiler_Etape(*this, new ReplaceIdCommand(self, after, before, fabric, layer), text);
}

void Document::copy()
{
    CopyPasteCommand::Copy(shared_from_this());
    emit modified(true);
}

void Document::cut()
{
    CopyPasteCommand::Cut(shared_from_this());
}

void Document::paste(short section, short layer, short* error)
{
    CopyPasteCommand::Paste(shared_from_this(), section, layer, error);
}

bool Document::canPaste()
{
    CDbMarkerDrawing* const drawing = Document::drawing().get();
    if (drawing == nullptr)
        return false;
    short err = 0;
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    Private_Scrap_Data const& scrap = Private_Scrap_Data::instance();
    CDbTissusObject* const current = drawing->Avoir_Tissu_Courant();
    if (mono && err == 0 && drawing->Pattern_Refresh == nullptr && scrap.Dessin_Source != nullptr
        && current != nullptr && !Egal_Zero(current->Get_Largeur_Layer_Tissu(layer), k_Tolerance_Largeur)) {
        // The scrap keeps the number its fabric had in the content it came from.
        CDbTissusObjectTable const& sources = scrap.Dessin_Source->Tissus;
        short const number = scrap.Tissu_Source;
        if (number < 1 || number > sources.size())
            return false;
        CDbTissusObject const* const source = sources.at(number - 1);
        return source != nullptr && (source == current || source->Est_Tissu_Hybride() == current->Est_Tissu_Hybride());
    }
    return validDataPresent() && drawing->Pattern_Refresh != nullptr;
}

void Document::findOverlaps()
{
    CDbMarkerDrawing* const drawing = Document::drawing().get();
    QString const refusal = documentText("Unexpected error while checking intersections.");
    if (drawing == nullptr)
        KIV_THROW(FatalError(refusal));
    short err = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_THROW(FatalError(refusal));
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr || Nombre_Layers_Tissu(*fabric) != count)
        KIV_THROW(FatalError(refusal));
    bool found = false;
    for (short layer = 1; layer <= count; ++layer) {
        if (drawing->Layers.at(layer - 1)->Rang_Stocke != 0)
            found = drawing->Full_Check_Overlap_Layer(1, fabric, layer) || found;
    }
    if (found)
        emit modified(true);
}

// The fields stay set when the marks cannot be computed.
void Document::changeBreakMark(double position, bool a, bool b)
{
    CDbMarkerDrawing* const drawing = Document::drawing().get();
    CDbTissusObject* const fabric = drawing != nullptr ? drawing->Avoir_Tissu_Courant() : nullptr;
    if (fabric == nullptr)
        KIV_THROW(FatalError(documentText("Fabric Break Marks Dialog set value fail.")));
    fabric->Pas_Marques_Reprise = position;
    fabric->Mode_Marques_Reprise = static_cast<short>((b ? 1 : 0) + (a ? 2 : 0));
    short err = 0;
    Evaluer_marques_de_reprise(drawing, fabric, true, &err);
    if (err != 0)
        KIV_THROW(FatalError(documentText("FabricBreakMarksDialog set value error.")));
    emit modified(true);
}

// A document without layers gets the smallest marker that holds a piece: one layer,
// one fabric, no style.
void Document::addPiece(boost::shared_ptr<Piece> piece)
{
    CDbGrPolysObject* chain = nullptr;
    Editer_Sans_Lever([&] {
        CDbMarkerDrawing* const drawing = Document::drawing().get();
        KIV_ASSERT(drawing != nullptr && piece != nullptr);
        short err = 0;
        short const layers = drawing->Get_Nb_Layers();
        // An imported polygon belongs to no piece. A fabric with pieces binds each of
        // its polygons to one, and the reader of a marker made from styles looks up the
        // piece of every polygon of the current fabric: such a file would never open
        // again.
        if (layers > 0) {
            CDbTissusObject const* const current = drawing->Avoir_Tissu_Courant();
            if (!drawing->Est_Document_Hybride() || (current != nullptr && !current->Est_Tissu_Hybride()))
                KIV_THROW(
                    FatalError(documentText("Cannot place an imported piece in a marker made from styles.")));
        }
        piece->Convertir_Groupes_KIV_En_Groupes_Marker(&chain);
        if (layers <= 0) {
            CDbLayerObjectTable table;
            table.append(new CDbLayerObject(QCoreApplication::translate("QCoreApplication", "Layer #1")));
            table.front()->Rang_Stocke = 1;
            table.Generation_Layers(drawing->Layers);
            table.clearContents();
            for (CDbTissusObject* old : drawing->Tissus) {
                short ignored = 0;
                Detruire_Tissus(old, &ignored);
            }
            drawing->Tissus.clear();
            CDbTissusObject* const fabric = Nouveau_Tissus(drawing->Get_Nb_Layers(), true, &err);
            if (fabric != nullptr) {
                fabric->setTissusName(QCoreApplication::translate("QCoreApplication", "Fabric"));
                drawing->Tissus.append(fabric);
            }
            delete drawing->Styles;
            drawing->Styles = nullptr;
            drawing->Styles = new CDbStyleObjectTable();
            drawing->Fixer_Nouveau_Document(true);
            ++drawing->Compteur_Modifications;
            drawing->Set_Tissu_Courant(1);
        }
        short mono = 0;
        short code = 0;
        if (err == 0 && drawing->Document_Est_En_Mode_Mono_Layer(&code, &mono) && code == 0 && chain != nullptr) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
            KIV_ASSERT(fabric != nullptr);
            CDbGrPolysObject* const handed = chain;
            chain = nullptr;
            Mettre_Liste_GrPolys_Dans_Layer_Tissu(fabric, mono, handed, &err);
            if (err == 0) {
                Layer_Tissu_Valide(*fabric, mono).Total_Vetements = 0;
                // The layer is left as its reader will make it. The laying counted the
                // groups as pieces to place; the reader counts them from the styles'
                // orders, which an imported piece is not part of. It also measures the
                // groups again, which places the label of a piece too small for one.
                CDbStyleObjectTable none;
                Compte_pieces_A_Placer_Dans_Layer(drawing->Styles != nullptr ? drawing->Styles : &none, fabric,
                                                  drawing->Get_Tissu_Courant(), mono, &err);
                fabric->Calculer_Aire_Place_Dans_Layer(mono);
                ++drawing->Compteur_Modifications;
            }
        }
    });
    // A chain no layer took is nobody's.
    if (chain != nullptr)
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&chain);
}

t_Gradation* Document::getPieceGradingNest(CDbPieceObject const* piece) const
{
    if (piece == nullptr)
        return nullptr;
    CDbMarkerDrawing const* const drawing = Document::drawing().get();
    KIV_ASSERT(drawing != nullptr);
    short const number = piece->Get_No_Style_Piece();
    short const index = number != 0 ? short(number - 1) : (drawing->Pattern_Refresh != nullptr ? short(0) : short(-1));
    CDbStyleObject const* const style = drawing->Avoir_Style(index);
    return style != nullptr ? style->Get_Grading_Style() : nullptr;
}

QList<QDomDocument> Document::toSVG(SvgOptions const& options, short layer) const
{
    PlotterInfo plotter;
    plotter.paperWidth = 0.0;
    plotter.paperLength = -1.0;
    plotter.flag = true;
    CDbCutSvgGenerator generator(options, plotter);
    CDbMarkerDrawing* const drawing = Document::drawing().get();
    bool const optimised = drawing != nullptr && drawing->Polys_Cut_Construits && options.exportType() != 5;
    bool const done = optimised ? generator.ParvexDrawingToSvg(drawing, layer) : generator.drawingToSvg(drawing, layer);
    return done ? generator.domDocs() : QList<QDomDocument>();
}

QList<QDomDocument> Document::toSVG(SvgOptions const& options, PlotterInfo const& plotter,
                                    PlotDeviceWidget const* widget) const
{
    CDbPlotSvgGenerator generator(options, plotter);
    purgeSelection(false, false);
    return generator.drawingToSvg(drawing().get(), plotter, widget) ? generator.domDocs() : QList<QDomDocument>();
}

} // namespace KivSystem
