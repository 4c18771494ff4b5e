/*
 * Turns the current fabric's plaid and stripes mode on or off, or changes its settings, as one
 * undoable step. The first redo notes the fabric's state, runs plaidAndStripes and notes the state
 * again; later undos and redos only put one of the two notes back through Retablir. The notes hold
 * pointers to tables and guide lines, not copies, so a line taken out of the marker has to outlive
 * the command's use of it. The destructor then frees what only the note not in force refers to.
 */
#include "Laybook/commands/PlaidStripesCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// A separate list of the pointers, so the caller may empty or alter the table while walking it. A
// null table gives an empty list.
QVector<CDbLineObject*> Lignes_De(CDbLineTableObject const* table)
{
    if (table == nullptr)
        return {};
    return QVector<CDbLineObject*>(table->Lignes.begin(), table->Lignes.end());
}

// In the noted order, so that lines at one position keep theirs.
void Remplir(CDbLineTableObject* table, QVector<CDbLineObject*> const& lines)
{
    if (table == nullptr)
        return;
    // Clearing must only drop the pointers: the lines about to be inserted may be the very ones
    // the table holds now.
    table->clear();
    for (CDbLineObject* line : lines)
        table->Inserer(line);
}

// The order is a contract shared with Poser_Valeurs and the constructor's value1 to value6.
// plaidAndStripes relies on it too: indexes 0 to 3 are compared against a tolerance, 4 and 5 are
// the margins it writes unconditionally.
std::array<double, 6> Valeurs_Du_Tissu(CDbTissusObject const& fabric)
{
    return {fabric.Repeat_X,        fabric.Repeat_Y,   fabric.Swatch_Offset_X,
            fabric.Swatch_Offset_Y, fabric.Marge_Loin, fabric.Marge_Pres};
}

void Poser_Valeurs(CDbTissusObject& fabric, std::array<double, 6> const& values)
{
    fabric.Repeat_X = values[0];
    fabric.Repeat_Y = values[1];
    fabric.Swatch_Offset_X = values[2];
    fabric.Swatch_Offset_Y = values[3];
    fabric.Marge_Loin = values[4];
    fabric.Marge_Pres = values[5];
}

} // namespace

// Only stores the request; the fabric is looked up and changed by the first redo.
CPlaidStripesCommand::CPlaidStripesCommand(boost::shared_ptr<Document> document, bool on, double value1,
                                           double value2, double value3, double value4, double value5,
                                           double value6, bool flag1, bool flag2)
    : Doc(document), Data(new Donnees)
{
    Data->Valeurs = {value1, value2, value3, value4, value5, value6};
    Data->Drapeau_1 = flag1;
    Data->Drapeau_2 = flag2;
    Data->On = on;
    setText(tr("Plaid and Stripes"));
}

CPlaidStripesCommand::~CPlaidStripesCommand()
{
    // Without a first redo that found a fabric, both notes are empty and there is nothing to free.
    if (Fait && Tissu != nullptr) {
        // Whatever one note holds and the note shown does not is out of the marker.
        Etat const& shown = Applique ? Apres_Etat : Avant_Etat;
        Etat const& other = Applique ? Avant_Etat : Apres_Etat;
        // Lines are compared across all the lists together, not table by table, because a change
        // can move a line. Switching off takes a line from the swatch table to a layer table: both
        // notes list it, in different places, and it must survive.
        QSet<CDbLineObject*> kept;
        auto keep = [&kept](QVector<CDbLineObject*> const& lines) {
            for (CDbLineObject* line : lines)
                kept.insert(line);
        };
        keep(shown.Lignes_H);
        keep(shown.Lignes_V);
        for (auto const& lines : shown.Layers_H)
            keep(lines);
        for (auto const& lines : shown.Layers_V)
            keep(lines);
        // A set, so that a line listed more than once is deleted once.
        QSet<CDbLineObject*> owned;
        auto own = [&](QVector<CDbLineObject*> const& lines) {
            for (CDbLineObject* line : lines)
                if (!kept.contains(line))
                    owned.insert(line);
        };
        own(other.Lignes_H);
        own(other.Lignes_V);
        for (auto const& lines : other.Layers_H)
            own(lines);
        for (auto const& lines : other.Layers_V)
            own(lines);
        for (CDbLineTableObject* table : {other.Table_H, other.Table_V}) {
            // A table still on the fabric is left alone: switching off, for instance, empties the
            // swatch tables but keeps them in place, so both notes name the same ones.
            if (table != nullptr && table != shown.Table_H && table != shown.Table_V) {
                // Emptied before it goes, since its lines are dealt with separately through the
                // owned set and some may still be in the marker.
                table->clear();
                delete table;
            }
        }
        if (other.Sens_Styles != nullptr && other.Sens_Styles != shown.Sens_Styles)
            delete other.Sens_Styles;
        qDeleteAll(owned);
    }
    delete Data;
    Data = nullptr;
}

void CPlaidStripesCommand::redo()
{
    // Only the first redo computes the change. Replaying the notes afterwards avoids asking the
    // one-way question again and keeps the same table and line objects, which the destructor's
    // comparison depends on.
    if (!Fait) {
        Fait = true;
        Data->Lignes_Gardees.clear();
        runGuarded([this] {
            boost::shared_ptr<Document> const doc = document();
            if (!doc || doc->drawing() == nullptr)
                return;
            CDbTissusObject* const fabric = doc->drawing()->Avoir_Tissu_Courant();
            if (fabric == nullptr || fabric->Layers == nullptr)
                return;
            // Must be set before the note is taken: Noter returns an empty state when there is no
            // fabric.
            Tissu = fabric;
            Avant_Etat = Noter();
            // Noted again even when the change stopped half-way, so that undo puts
            // back all of it.
            struct Apres_Quoi_Qu_Il_Arrive
            {
                CPlaidStripesCommand* command;
                ~Apres_Quoi_Qu_Il_Arrive() { command->Apres_Etat = command->Noter(); }
            } noter{this};
            plaidAndStripes(Data->On);
            // A run that found no single layer leaves the fabric as it was.
            Tissu = fabric;
        });
        // Set even when the change stopped early, so that undo puts the first note back.
        Applique = true;
        CMarkerUndoRedoCommand::redo();
        return;
    }
    // A redo with no undo before it has nothing to put back.
    if (Applique)
        return;
    runGuarded([this] { Retablir(Apres_Etat, Avant_Etat); });
    Applique = true;
    CMarkerUndoRedoCommand::redo();
}

void CPlaidStripesCommand::undo()
{
    if (Applique && Fait)
        runGuarded([this] { Retablir(Avant_Etat, Apres_Etat); });
    Applique = false;
    // The lines stay alive through the notes; this list is only emptied.
    Data->Lignes_Gardees.clear();
    CMarkerUndoRedoCommand::undo();
}

// Records the fabric's settings, its table pointers and the content of each table. The content is
// needed besides the pointer, because a table can stay in place while its lines change. Layer n is
// stored at index n - 1.
CPlaidStripesCommand::Etat CPlaidStripesCommand::Noter() const
{
    Etat state;
    if (Tissu == nullptr)
        return state;
    state.Mode = Tissu->Swatch_On;
    state.Valeurs = Valeurs_Du_Tissu(*Tissu);
    state.Drapeau_1 = Tissu->Lignes_Pleines;
    state.Drapeau_2 = Tissu->Alignement_Moteur;
    state.Table_H = Tissu->Lignes_Swatch_Horizontales;
    state.Table_V = Tissu->Lignes_Swatch_Verticales;
    state.Lignes_H = Lignes_De(state.Table_H);
    state.Lignes_V = Lignes_De(state.Table_V);
    short const layers = Nombre_Layers_Tissu(*Tissu);
    for (short n = 1; n <= layers; ++n) {
        state.Layers_H.append(Lignes_De(Tissu->Get_Lignes_Horizontales(t_1_Based(n))));
        state.Layers_V.append(Lignes_De(Tissu->Get_Lignes_Verticales(t_1_Based(n))));
    }
    state.Sens_Unique = Tissu->Sens_Unique;
    state.Sens_Styles = Tissu->Sens_Styles;
    return state;
}

// Puts one note back on the fabric. The other note, the state being left, serves only to tell
// whether the one-way setting changes.
void CPlaidStripesCommand::Retablir(Etat const& state, Etat const& other)
{
    boost::shared_ptr<Document> const doc = document();
    if (!doc || Tissu == nullptr || Tissu->Layers == nullptr)
        return;
    Tissu->Swatch_On = state.Mode;
    Poser_Valeurs(*Tissu, state.Valeurs);
    Tissu->Lignes_Pleines = state.Drapeau_1;
    Tissu->Alignement_Moteur = state.Drapeau_2;
    // The noted tables are put in place and then refilled, as they may have been emptied since,
    // for example by backupLineTable.
    Tissu->Lignes_Swatch_Horizontales = state.Table_H;
    Tissu->Lignes_Swatch_Verticales = state.Table_V;
    Remplir(state.Table_H, state.Lignes_H);
    Remplir(state.Table_V, state.Lignes_V);
    // Bounded by the noted layers as well as the present ones: with 3 layers now and 2 noted, only
    // layers 1 and 2 are refilled and at() stays in range.
    short const layers = std::min<short>(Nombre_Layers_Tissu(*Tissu), static_cast<short>(state.Layers_H.size()));
    for (short n = 1; n <= layers; ++n) {
        Remplir(Tissu->Get_Lignes_Horizontales(t_1_Based(n)), state.Layers_H.at(n - 1));
        Remplir(Tissu->Get_Lignes_Verticales(t_1_Based(n)), state.Layers_V.at(n - 1));
    }
    Tissu->Sens_Unique = state.Sens_Unique;
    Tissu->Sens_Styles = state.Sens_Styles;
    // The display list is rebuilt here only when the one-way setting differs between the two
    // notes.
    if (state.Sens_Unique != other.Sens_Unique && doc->drawing() != nullptr) {
        short err = 0;
        doc->drawing()->Regenerer_Liste_Display(Layer, &err);
    }
}

// Takes the lines out of the table without deleting them. The note taken before the change still
// points to them, and undo inserts them again.
void CPlaidStripesCommand::backupLineTable(CDbLineTableObject* table)
{
    if (table == nullptr)
        return;
    for (CDbLineObject* line : table->Lignes)
        Data->Lignes_Gardees.append(line);
    table->clear();
}

// Moves the swatch's lines into the layer. A line with no room there goes to dropped, whose holder
// becomes responsible for it, or is deleted when no list is given. If either table is missing,
// nothing moves.
void CPlaidStripesCommand::Transferer_Lignes_Echantillon_Vers_Tissu(CDbLineTableObject* swatch,
                                                                  CDbLineTableObject* layerLines,
                                                                  QList<CDbLineObject*>* dropped)
{
    if (swatch == nullptr || layerLines == nullptr)
        return;
    // Walks a copy, since each turn extracts a line from the swatch table.
    QVector<CDbLineObject*> const lines = Lignes_De(swatch);
    for (CDbLineObject* line : lines) {
        swatch->Extraire_Ligne_Guide(line);
        // A line needs half a unit free on each side. One at 10 asks for 9.5 to 10.5; once it is
        // in, another at 10.3 asks for 9.8 to 10.8, which covers 10, and is refused. Lines moved
        // earlier thus count as occupied places.
        if (!layerLines->Intervalle_libre_pour_Ligne(line->Position - 0.5, line->Position + 0.5)) {
            if (dropped != nullptr)
                dropped->append(line);
            else
                delete line;
            continue;
        }
        layerLines->Inserer(line);
    }
}

// Handles the four combinations of current and requested mode. False means that no document,
// fabric or single layer was found; true also covers a request that changed nothing, such as a
// cancelled question. A failure reported further on is thrown, and the caller's second note then
// records whatever had been changed.
bool CPlaidStripesCommand::plaidAndStripes(bool on)
{
    auto echec = [] {
        KIV_THROW(FatalError(tr("Unexpected error in Plaid and Stripes.")));
    };
    boost::shared_ptr<Document> const doc = document();
    if (!doc || doc->drawing() == nullptr)
        return false;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr)
        return false;
    Tissu = fabric;
    short err = 0;
    short layer = 0;
    bool const single = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0 || !single)
        return false;
    // Kept in the command because Retablir needs the layer to rebuild its display list.
    Layer = layer;
    std::array<double, 6> const& values = Data->Valeurs;
    bool rebuild = false;

    if (fabric->Swatch_On && !on) {
        // The empty braces set all six values to zero.
        Poser_Valeurs(*fabric, {});
        fabric->Lignes_Pleines = false;
        fabric->Alignement_Moteur = false;
        fabric->Swatch_On = false;
        // The lines the layer refuses stay the command's: undo hands them back.
        QList<CDbLineObject*> dropped;
        Transferer_Lignes_Echantillon_Vers_Tissu(fabric->Lignes_Swatch_Horizontales,
                                                 fabric->Get_Lignes_Horizontales(t_1_Based(Layer)), &dropped);
        Transferer_Lignes_Echantillon_Vers_Tissu(fabric->Lignes_Swatch_Verticales,
                                                 fabric->Get_Lignes_Verticales(t_1_Based(Layer)), &dropped);
        for (CDbLineObject* line : dropped)
            Data->Lignes_Gardees.append(line);
        rebuild = true;
    } else if (fabric->Swatch_On && on) {
        // A precision below 1 would leave no tolerance at all.
        int const precision = std::max(1, KivLocale().precision());
        // With precision 2 the tolerance is 1 / 20 = 0.05: a repeat going from 10 to 10.04 counts
        // as unchanged, one going to 10.06 does not.
        double const tolerance = 1.0 / (10.0 * precision);
        // Copied before the assignments below, so the comparisons use the former values.
        std::array<double, 6> const current = Valeurs_Du_Tissu(*fabric);
        bool differs = false;
        for (int i = 0; i < 4; ++i)
            differs = differs || std::abs(values[i] - current[i]) > tolerance;
        fabric->Marge_Loin = values[4];
        fabric->Marge_Pres = values[5];
        fabric->Lignes_Pleines = Data->Drapeau_1;
        fabric->Alignement_Moteur = Data->Drapeau_2;
        if (differs) {
            fabric->Swatch_Offset_X = values[2];
            fabric->Swatch_Offset_Y = values[3];
            // When neither repeat shrinks, the swatch tables stay as they are. From 10 by 8, a
            // request for 12 by 8 passes here, while 12 by 6 goes to the test below. If that test
            // finds no line for the smaller size, the old repeats remain, though the offsets have
            // been updated.
            if (values[0] >= current[0] && values[1] >= current[1]) {
                fabric->Repeat_X = values[0];
                fabric->Repeat_Y = values[1];
            } else if (Au_Moins_Une_Ligne_Dans_Echantillon(fabric->Lignes_Swatch_Horizontales,
                                                           fabric->Lignes_Swatch_Verticales, values[0], values[1])) {
                fabric->Repeat_X = values[0];
                fabric->Repeat_Y = values[1];
                // Built before the old tables are emptied, as they are read from them. The axes
                // cross: horizontal lines go with the Y repeat, vertical ones with the X repeat.
                CDbLineTableObject* const horizontal
                    = Copier_Lignes_Pour_Echantillon(fabric->Lignes_Swatch_Horizontales, values[1]);
                CDbLineTableObject* const vertical
                    = Copier_Lignes_Pour_Echantillon(fabric->Lignes_Swatch_Verticales, values[0]);
                backupLineTable(fabric->Lignes_Swatch_Horizontales);
                backupLineTable(fabric->Lignes_Swatch_Verticales);
                fabric->Lignes_Swatch_Horizontales = horizontal;
                fabric->Lignes_Swatch_Verticales = vertical;
            }
        }
        rebuild = true;
    } else if (!on) {
        return true;
    } else {
        CDbLineTableObject* const layerH = fabric->Get_Lignes_Horizontales(t_1_Based(Layer));
        CDbLineTableObject* const layerV = fabric->Get_Lignes_Verticales(t_1_Based(Layer));
        // With no line to make a swatch from, the mode stays off and the fabric is untouched.
        if (!Au_Moins_Une_Ligne_Dans_Echantillon(layerH, layerV, values[0], values[1]))
            return true;
        if (!fabric->Sens_Unique) {
            int const answer = KivApplication::instance()->confirmContinue(
                tr("One way fabric option is automatically turned on when working in plaid and stripes. You may "
                   "turn it off,but this is not recommended.We suggest at least keeping alternating sizes."),
                QString(), tr("Continue"), tr("Cancel"), QString());
            // Asked before anything is modified, so any answer but the first button leaves the
            // fabric as it was.
            if (answer != 0)
                return true;
            short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
            if (err != 0)
                echec();
            CDbSensStylesDuTissuObject* const directions = CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
                layers, drawing->Get_Styles(), drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric),
                fabric, e_Version_Courante);
            // A fabric that was not one-way owns no table: whatever stood there is
            // kept by the note taken before the change.
            fabric->Sens_Styles = directions;
            fabric->Sens_Unique = true;
            rebuild = true;
        }
        // Taken from the single layer's tables, which the loop below empties; the order matters.
        CDbLineTableObject* const horizontal = Copier_Lignes_Pour_Echantillon(layerH, values[1]);
        CDbLineTableObject* const vertical = Copier_Lignes_Pour_Echantillon(layerV, values[0]);
        for (CDbLineTableObject* table : {horizontal, vertical})
            if (table != nullptr)
                table->Enlever_Texte_Et_Selection_De_Ligne_guide();
        Poser_Valeurs(*fabric, values);
        fabric->Lignes_Pleines = Data->Drapeau_1;
        fabric->Alignement_Moteur = Data->Drapeau_2;
        // The former swatch tables are noted before the change and stay the command's.
        fabric->Lignes_Swatch_Horizontales = horizontal;
        fabric->Lignes_Swatch_Verticales = vertical;
        fabric->Swatch_On = true;
        // Every layer of the fabric loses its lines, not just the one the swatch was made from.
        // The first note lists them by layer, so undo can return each to its place.
        for (short n = 1; n <= Nombre_Layers_Tissu(*fabric); ++n) {
            backupLineTable(fabric->Get_Lignes_Horizontales(t_1_Based(n)));
            backupLineTable(fabric->Get_Lignes_Verticales(t_1_Based(n)));
        }
    }

    // Reached whenever one of the branches above did not return early; requests that left the mode
    // off keep the private scrap and the selection.
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    Annuler_Selection_CD(drawing, fabric, Layer, &err);
    if (err != 0)
        echec();
    // When switching on, this is set only if the one-way option had to be turned on; the two
    // branches for a fabric already in the mode always set it.
    if (rebuild) {
        drawing->Regenerer_Liste_Display(Layer, &err);
        if (err != 0)
            echec();
    }
    return true;
}

} // namespace KivSystem
