/*
 * Sets up, questions and tears down a marker drawing, which owns its fabrics, layers, styles,
 * display sizes, cut polygons, links and undo stacks. Both constructors go through one
 * initialising method, and the destructor frees the parts in a fixed order. Fabrics, styles and
 * layers are numbered from 1 in most arguments but stored from position 0, so conversions by one
 * run through the code. A layer is active when its rank is not 0, and sums, widths and selections
 * are built on that. An open tool view, link document or cut view decides which undo stack and
 * selection are answered.
 */
#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/app/Beep.h"
#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/io/Gest_Num_Vers.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/IndexPorteursLiens.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <exception>

namespace KivSystem {

CDbMarkerDrawing::CDbMarkerDrawing() : CDbDocument(true)
{
    Initialise_Document_Mk();
}

// The string and the first flag are not used; the second flag goes to the base class. Unlike the
// default constructor, this one also enters the drawing in the list, once its fields are set, so
// that nothing found through the list is half initialised.
CDbMarkerDrawing::CDbMarkerDrawing(QString, bool, bool construction) : CDbDocument(construction)
{
    Initialise_Document_Mk();
    Ajouter_Dans_Liste();
}

namespace {

// An occupied length at or below this is an empty layer.
constexpr double kLongueurNulleLayers = 0.00006;

// Translated at each call rather than kept in a constant, so the text follows the translator
// installed at that moment.
QString Erreur_Inattendue()
{
    return QCoreApplication::translate("QCoreApplication", "Unexpected error.");
}

// Read from the settings at each call, with 100 when nothing is stored, so a changed preference
// counts for the next stack that is set up.
int Limite_Undo_Reglages()
{
    return QSettings().value(QStringLiteral("undo_limit"), 100).toInt();
}

// A destructor goes on whatever one of its destroying calls reports: the failure is
// logged, and the log itself may be missing without an application.
void Signaler_Echec_Destruction(char const* what, QString const& detail) noexcept
{
    // The function is noexcept, so an exception leaving it would end the program; a failing log is
    // therefore dropped.
    try {
        DefaultLogger(2)
            << QStringLiteral("Marker content: %1 not destroyed properly: %2").arg(QString::fromLatin1(what), detail);
    } catch (...) {
    }
}

// Runs one destroying step and turns both ways of failing, an error code or an exception, into a
// log entry, so the destructor can go on to the next step. A step without an error code ignores
// the argument, which then stays 0.
template <class F>
void Detruire_Sans_Lever(char const* what, F destroy) noexcept
{
    try {
        short err = 0;
        destroy(&err);
        if (err != 0)
            Signaler_Echec_Destruction(what, QString::number(err));
    } catch (std::exception const& e) {
        Signaler_Echec_Destruction(what, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Signaler_Echec_Destruction(what, QStringLiteral("unknown exception"));
    }
}

// The fabric layer of a 1-based layer, or none when the fabric lacks it.
CDbLayerTissuObject* Layer_Du_Tissu(CDbTissusObject* fabric, short layer)
{
    // The range is tested on the 1-based number before 1 is taken off: with 3 layers, 1 to 3 are
    // accepted and 0 or 4 give null.
    if (fabric == nullptr || fabric->Layers == nullptr || layer < 1 || layer > fabric->Layers->size())
        return nullptr;
    return fabric->Layers->at(layer - 1);
}

// Screen unit indexes outside the settings' table fall back to its default entry.
unsigned char Index_Unite_Ecran_Borne(int index)
{
    // The two ends differ: 0 or a negative index gives 7, while 20 gives 15, and 9 stays 9. The
    // test is made on the int, before narrowing, since 256 as an unsigned char would turn into 0.
    if (index < 1)
        return 7;
    return static_cast<unsigned char>(index > 15 ? 15 : index);
}

} // namespace

// The order matters: the open link table is closed and the scrap forgets this drawing while the
// pieces still exist, then the fabrics go, and the styles after them. Pointers are set to null
// once freed, so a later step that looks at the drawing finds nothing rather than a dead object.
// Steps that may report a failure go through Detruire_Sans_Lever, so that one failure does not
// keep the remaining parts from being freed.
CDbMarkerDrawing::~CDbMarkerDrawing()
{
    Fermer_Table_Porteurs_Liens();
    // Paste and canPaste read the source of the scrap's copy, whose pieces die here.
    Private_Scrap_Data::Oublier_Dessin_Source(this);
    // Taken while the fabric table is still full: destroying the link document near the end needs
    // the number of fabrics, and the table is empty by then.
    short const nbTissus = Get_Nb_Tissus();
    delete Display_Grandeurs;
    Display_Grandeurs = nullptr;
    Layers.clearContents();
    Detruire_Sans_Lever("fabrics", [this](short*) { Tissus.clearContents(); });
    qDeleteAll(Tissus);
    // Deleting the fabrics leaves their addresses in the table, so it is emptied at once.
    Tissus.clear();
    delete Styles;
    Styles = nullptr;
    if (Pattern_Refresh != nullptr) {
        Detruire_Sans_Lever("pattern refresh",
                            [this](short* err) { Detruire_Pattern_Refresh_Hdl(&Pattern_Refresh, err); });
        // The destroying call gets the address of the pointer and may have set it to null;
        // deleting null does nothing, and if the call failed early the object is still freed here.
        delete Pattern_Refresh;
        Pattern_Refresh = nullptr;
    }
    if (Polys_Cut != nullptr) {
        for (CDbPolygone* polygon : *Polys_Cut) {
            // The table lists the polygons to delete, so the link to the next one is cut first:
            // deleting one polygon then cannot reach another that the loop deletes itself.
            if (polygon != nullptr)
                polygon->Poly_Suivant = nullptr;
            delete polygon;
        }
        delete Polys_Cut;
        Polys_Cut = nullptr;
    }
    Detruire_Poincons_Libres_Parvex();
    delete Links;
    Links = nullptr;
    if (Link_Doc != nullptr) {
        Detruire_Sans_Lever("link document",
                            [this, nbTissus](short*) { Detruire_Link_Document_Hdl(nbTissus, &Link_Doc); });
        delete Link_Doc;
        Link_Doc = nullptr;
    }
    Undo_Stack_Cut_View.reset();
    delete Vue_Outils;
    Vue_Outils = nullptr;
}

// Gives the fields their starting values for a new drawing. The display list and the links are
// deleted before being made again, while the styles, the pattern refresh and the link document are
// just set to null. It therefore expects a drawing that holds none of those three, as when the
// constructors call it.
void CDbMarkerDrawing::Initialise_Document_Mk()
{
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    setVersions(t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement), 0);
    Fixer_Nouveau_Document(false);
    Compteur_Modifications = 0;
    short err = 0;
    Set_Doc_Section_Active(1, &err);
    if (err != 0)
        KIV_THROW(FatalError(Erreur_Inattendue()));
    Bloquer_Lignes_Guides = false;
    Montrer_Lignes_Guides = true;
    Montrer_Liens_Pieces = true;
    // The same index that Index_Unite_Ecran_Borne gives for values below 1.
    Index_Unite_Ecran = 7;
    Exemption = 0;
    Set_Etat_Manuel_Fuse_Document(0);
    Aucune_Coupe_Symetrique_En_Cours = true;
    Mode_Cut_View = false;
    Cut_View_Utilisee = false;
    Polys_Cut_Construits = false;
    Cut_Exporte = false;
    // Ready from the start, although no cut polygon exists: Inverser_Polygones and
    // Options_Cutter_Changees lower this flag just while they change the polygons and raise it
    // again afterwards.
    Polys_Cut_Prets = true;
    Pas_De_Glissement = false;
    // Fabric numbers start at 1, so 0 means no current fabric and Avoir_Tissu_Courant returns
    // null.
    Tissu_Courant = 0;
    delete Display_Grandeurs;
    Display_Grandeurs = new CDbDisplayGrandeurObjectTable;
    Marqueur_Grandeur = 0;
    Bas_Data_Window_Initial = Get_Par_Defaut_Coord_Bas_Data_Window();
    Bas_Data_Window_Courant = Bas_Data_Window_Initial;
    Echelle_X = settings->getEchelleX();
    Echelle_Y = settings->getEchelleY();
    Layers.clearContents();
    Tissus.clearContents();
    Styles = nullptr;
    Pattern_Refresh = nullptr;
    Link_Doc = nullptr;
    delete Links;
    Links = new CDbMarkGestLinks;
    Links->Expand_Compact = settings->getExpandCompactLink();
    Links->Avec_Alerte = settings->getLinkAvecAlerte();
    Links_Desactives = false;
    Mise_A_Jour = true;
    Undo_Stack.reset(new QUndoStack);
    Undo_Stack_Cut_View.reset(new QUndoStack);
    // Comes after both stacks are made, so the limit reaches both, and while they are empty, when
    // Qt still accepts it.
    setUndoLimit(Limite_Undo_Reglages());
}

std::string CDbMarkerDrawing::Avoir_Nom_Document() const
{
    return std::string();
}

// A position outside the table is ignored, so the table does not grow here. The pointer is
// overwritten without deleting the fabric that was there, which stays the caller's concern.
void CDbMarkerDrawing::set_Tissu(short position, CDbTissusObject* fabric)
{
    if (position >= 0 && position < Tissus.size())
        Tissus[position] = fabric;
}

// Takes a position from 0 and answers null outside the table. Callers can therefore pass a fabric
// number minus 1 without testing it first: number 0 becomes position -1 and gives null.
CDbTissusObject* CDbMarkerDrawing::Avoir_Tissu(short position) const
{
    if (position < 0 || position >= Tissus.size())
        return nullptr;
    return Tissus.at(position);
}

void CDbMarkerDrawing::Fermer_Table_Porteurs_Liens()
{
    if (Table_Liens_Ouverte == nullptr)
        return;
    CDbTablePorteursLiens* const table = Table_Liens_Ouverte;
    // Cleared before the table is detached, so that if detaching leads back to this method, the
    // null test at its top ends the call.
    Table_Liens_Ouverte = nullptr;
    table->Detacher();
}

// The current fabric is kept as a number from 1: number 2 reads position 1. A number that is 0 or
// past the table gives null, which callers have to test.
CDbTissusObject* CDbMarkerDrawing::Avoir_Tissu_Courant() const
{
    return Avoir_Tissu(static_cast<short>(Tissu_Courant - 1));
}

// Returns the slot itself, not a copy of the pointer, so the caller can put another layer object
// in it. There is no range test as in Avoir_Tissu: the position must lie between 0 and the layer
// count minus 1.
CDbLayerObject*& CDbMarkerDrawing::Avoir_Layer(short position)
{
    return Layers[position];
}

void CDbMarkerDrawing::Set_Index_Unite_Ecran(int index)
{
    Index_Unite_Ecran = Index_Unite_Ecran_Borne(index);
}

// Bounded on reading as well as on writing, because the field can also be set directly, without
// the setter. The result lies between 1 and 15 and can index the settings' table as it is.
unsigned char CDbMarkerDrawing::Get_Index_Unite_Ecran() const
{
    return Index_Unite_Ecran_Borne(Index_Unite_Ecran);
}

// A drawing counts as hybrid when it has no style at all, whether the style table is missing or
// just empty.
bool CDbMarkerDrawing::Est_Document_Hybride() const
{
    return Styles == nullptr || Styles->isEmpty();
}

void CDbMarkerDrawing::Detruire_Poincons_Libres_Parvex()
{
    delete Poincons_Libres_Parvex;
    Poincons_Libres_Parvex = nullptr;
}

void CDbMarkerDrawing::Creer_Poincons_Libres_Parvex(CDbTissusObject* fabric)
{
    // A container already there is the caller's to destroy first.
    Poincons_Libres_Parvex = new CDbConteneurPoinconsLibres;
    CDbExtracteurPoinconsLibres().Extraire_Poincons_Vue_Parvex(*this, fabric, Poincons_Libres_Parvex);
}

// True for state 2 alone. Without a drawing the answer is false, so callers need no null test of
// their own.
bool Document_Est_En_Manuel_Fuse_Modifie(CDbMarkerDrawing* drawing)
{
    return drawing != nullptr && drawing->Etat_Manuel_Fuse == 2;
}

// Follows the font height from the settings: a height of 12 gives 159.
short Get_Par_Defaut_Coord_Bas_Data_Window()
{
    return static_cast<short>(CDbMarkerShareGlobales::instance()->getFontHeight() + 147);
}

void CDbMarkerDrawing::setLinkDoc(CDbLinkDocumentObject* document)
{
    // Setting the same document again must do nothing, as the code below would otherwise destroy
    // the document it is about to store.
    if (document == Link_Doc)
        return;
    // The old document is destroyed before the new one is stored, with the number of fabrics that
    // the destroying call needs.
    if (Link_Doc != nullptr)
        Detruire_Link_Document_Hdl(Get_Nb_Tissus(), &Link_Doc);
    Link_Doc = document;
}

// The number is stored as given, without a range test, and the error code is 0 for every value.
void CDbMarkerDrawing::Set_Doc_Section_Active(short section, short* err)
{
    *err = 0;
    Section_Active = static_cast<unsigned short>(section);
}

// The guide lines are deselected both when they are locked and when they are released, so no
// selected guide carries over the change. An error from the deselection is not passed on to the
// caller.
void CDbMarkerDrawing::setLockGuidesLine(bool lock)
{
    Bloquer_Lignes_Guides = lock;
    short err = 0;
    Deselectionne_Lignes_Guides_Du_Document(this, &err);
}

void CDbMarkerDrawing::Set_Etat_Manuel_Fuse_Document(short state)
{
    // Just the step from 2 back to 1 beeps, and the beep is no refusal: the new state is stored
    // all the same. Going from 2 to 0 is silent.
    if (state == 1 && Etat_Manuel_Fuse == 2)
        beep();
    Etat_Manuel_Fuse = state;
}

// The new view is built before the old one is deleted: if building it throws, the drawing keeps a
// view that still works.
void CDbMarkerDrawing::Ouvrir_Tool_View()
{
    t_Vue_Outils_Charte* view = new t_Vue_Outils_Charte(this);
    delete Vue_Outils;
    Vue_Outils = view;
}

void CDbMarkerDrawing::Fermer_Tool_View()
{
    delete Vue_Outils;
    Vue_Outils = nullptr;
}

// One stack answers at a time, and the order of the tests is the priority: the tool view, then the
// link document, then the cut view, then the drawing itself. With a tool view open over a cut
// view, undo therefore acts on the tool view's commands.
QUndoStack* CDbMarkerDrawing::undoStack() const
{
    if (Vue_Outils != nullptr)
        return Vue_Outils->undoStack();
    if (Link_Doc != nullptr)
        return Link_Doc->Undo_Stack.get();
    if (Mode_Cut_View)
        return Undo_Stack_Cut_View.get();
    return Undo_Stack.get();
}

// Goes to each stack that exists, not just to the one undoStack would return, so a view opened
// earlier follows the new limit too.
void CDbMarkerDrawing::setUndoLimit(int limit)
{
    // A stack that holds commands keeps its limit: Qt refuses the change.
    QUndoStack* const stacks[]
        = {Vue_Outils != nullptr ? Vue_Outils->undoStack() : nullptr,
           Link_Doc != nullptr ? Link_Doc->Undo_Stack.get() : nullptr, Undo_Stack_Cut_View.get(), Undo_Stack.get()};
    for (QUndoStack* stack : stacks) {
        if (stack != nullptr)
            stack->setUndoLimit(limit);
    }
}

void CDbMarkerDrawing::setCutviewUndo()
{
    if (!Undo_Stack_Cut_View)
        Undo_Stack_Cut_View.reset(new QUndoStack);
    // Cleared before the limit is set, since Qt changes the limit of an empty stack and refuses it
    // otherwise. Commands of an earlier cut view are dropped by the same call.
    Undo_Stack_Cut_View->clear();
    Undo_Stack_Cut_View->setUndoLimit(Limite_Undo_Reglages());
}

// The link document is asked before the tool view, as in Avoir_Index_Style_Courant, so that what
// is set here is read back from the same place. With neither open, the call has no effect.
void CDbMarkerDrawing::Fixer_Index_Style_Courant(short style)
{
    if (Link_Doc != nullptr)
        Link_Doc->Style_Courant = style;
    else if (Vue_Outils != nullptr)
        Vue_Outils->Ajuster_Vue_Courante(Tissu_Courant, style);
}

// The current style belongs to the open view and not to the drawing, so 0 is returned when neither
// a link document nor a tool view is open.
short CDbMarkerDrawing::Avoir_Index_Style_Courant() const
{
    if (Link_Doc != nullptr)
        return Link_Doc->Style_Courant;
    if (Vue_Outils != nullptr)
        return Vue_Outils->Avoir_Index_Style_Courant();
    return 0;
}

// Takes a position from 0 and throws when it is outside the table or no table exists, unlike
// Avoir_Tissu, which answers null. Callers use the result without a range test and must expect the
// exception.
CDbStyleObject* CDbMarkerDrawing::Avoir_Style(short position) const
{
    if (Styles == nullptr || position < 0 || position >= Styles->size())
        KIV_THROW(FatalError(Erreur_Inattendue()));
    return Styles->Get_Style(position);
}

// The style is a position from 0 while the fabric is a number from 1, as the callers pass it.
CDbLayerGrandeursObjectTable* CDbMarkerDrawing::Trouver_Liste_Grandeurs_Layer(short style, short fabric, short* error)
{
    // Called for its check alone: it throws for a bad position or a missing table, which makes the
    // use of Styles on the next line valid.
    Avoir_Style(style);
    return Styles->Trouver_Liste_Grandeurs_Layer_Liste_Styles(style, fabric, error);
}

// A style is active when one of its sizes is ordered in some layer, so one quantity above 0 ends
// the search. A drawing in pattern refresh answers false whatever its quantities are.
bool CDbMarkerDrawing::Au_Moins_Un_Style_Actif() const
{
    if (Pattern_Refresh != nullptr || Styles == nullptr)
        return false;
    for (CDbStyleObject* style : *Styles) {
        for (short list = 0; list < style->Get_Nb_LGL(); ++list) {
            // A list without data is passed over before its sizes are asked for.
            if (!style->A_Une_Liste_Grandeurs_Layer_Data(list))
                continue;
            for (short size = 0; size < style->Get_Nb_Grandeurs_Style_L_BreakDowns(list); ++size) {
                for (short layer = 0; layer < Get_Nb_Layers(); ++layer) {
                    if (style->Get_Qte_BreakDown_Grandeur_Layer(list, size, layer) > 0)
                        return true;
                }
            }
        }
    }
    return false;
}

// A drawing without styles has nothing linked and answers true.
bool CDbMarkerDrawing::Est_Sans_Link()
{
    if (Styles == nullptr)
        return true;
    for (CDbStyleObject* style : *Styles) {
        if (style->Est_Linked())
            return false;
    }
    return true;
}

void CDbMarkerDrawing::Desactiver_Les_Links()
{
    if (Styles != nullptr) {
        for (CDbStyleObject* style : *Styles) {
            if (style->Est_Linked())
                style->UnLink_Info();
        }
    }
    // Set even when no style was linked or there are no styles: it records that links are off for
    // the drawing, not that something was unlinked.
    Links_Desactives = true;
}

// Takes the layer as a number from 1 and removes its quantity from each size of the lists that
// hold data; removing layer 2 takes out position 1. The drawing's layer table and the fabrics are
// not touched here, so the caller has to keep their layer counts in step.
void CDbMarkerDrawing::Retirer_Un_Layer_Dans_Les_Styles(short layer)
{
    if (Styles == nullptr)
        return;
    for (CDbStyleObject* style : *Styles) {
        for (short list = 0; list < style->Get_Nb_LGL(); ++list) {
            if (!style->A_Une_Liste_Grandeurs_Layer_Data(list))
                continue;
            for (short size = 0; size < style->Get_Nb_Grandeurs_Style_L_BreakDowns(list); ++size)
                style->Retire_Quantite_Layer_L_BreakDowns(list, size, static_cast<short>(layer - 1));
        }
    }
}

// Turns a style number and the number of one of its size lists into the number of the fabric that
// the list is for. Failures are thrown, so a returned value can be used as it stands: it lies
// between 1 and the number of fabrics. A style number outside the table already throws in
// Avoir_Style.
short Get_Tissu_Document_Pour_Tissu_Style(CDbMarkerDrawing* drawing, t_1_Based style, t_1_Based list)
{
    KIV_ASSERT(drawing != nullptr);
    CDbStyleObject* const owner = drawing->Avoir_Style(static_cast<short>(style - 1));
    short const position = static_cast<short>(list - 1);
    QString const failure = QCoreApplication::translate("QCoreApplication", "Get document fail.");
    if (position >= owner->Get_Nb_LGL() || !owner->A_Une_Liste_Grandeurs_Layer_Data(position))
        KIV_THROW(FatalError(failure));
    short const fabric = owner->Get_Index_Tissu_L_BreakDowns(position);
    // The fabric number is stored in the style, apart from the drawing's fabric table, so it is
    // compared with that table before being handed out.
    if (fabric < 1 || fabric > drawing->Get_Nb_Tissus())
        KIV_THROW(FatalError(failure));
    return fabric;
}

// The lookup throws rather than return a bad number, so the position passed on lies inside the
// fabric table.
QString CDbMarkerDrawing::Avoir_Nom_Tissu_Selon_Doc_Style_Index(t_1_Based style, t_1_Based list)
{
    short const fabric = Get_Tissu_Document_Pour_Tissu_Style(this, style, list);
    return Avoir_Tissu(static_cast<short>(fabric - 1))->Get_Nom();
}

// A drawing without layers is an error here and not a count of 0. Callers that test the code can
// rely on at least one layer, and those that loop on the result without testing it do nothing.
short CDbMarkerDrawing::Nombre_De_Layers_Du_Document(short* err) const
{
    *err = 0;
    if (Get_Nb_Layers() > 0)
        return Get_Nb_Layers();
    *err = kErreurNombreDeLayers;
    return 0;
}

// The other form takes the table by value, so it can be asked about a table that is not the
// drawing's own.
bool CDbMarkerDrawing::Document_Est_En_Mode_Mono_Layer(short* err, short* layer) const
{
    return Document_Est_En_Mode_Mono_Layer(err, layer, Layers);
}

// True when exactly one layer is active. Ranks 0, 1, 0 give true with layer 2, and ranks 0, 1, 1
// give false with layer 1. With no active layer the result is false and the layer is the last
// number, so the layer means something on its own just when the result is true. An empty table
// sets the error and leaves the layer unwritten.
bool CDbMarkerDrawing::Document_Est_En_Mode_Mono_Layer(short* err, short* layer, CDbLayerObjectTable layers) const
{
    KIV_ASSERT(err != nullptr && layer != nullptr);
    *err = 0;
    short const count = static_cast<short>(layers.size());
    if (count <= 0) {
        *err = kErreurNombreDeLayers;
        return false;
    }
    bool found = false;
    for (short number = 1; number <= count; ++number) {
        CDbLayerObject const* const object = layers.at(number - 1);
        bool const active = object != nullptr && object->Rang_Stocke != 0;
        if (found) {
            // A second active layer settles the answer, so the search ends here. Inactive layers
            // after the first active one must not change the layer number already stored, hence
            // the jump past the assignment below.
            if (active) {
                *layer = 1;
                return false;
            }
            continue;
        }
        *layer = number;
        found = active;
    }
    return found;
}

// Leaves the first layer as the single active one, so that Document_Est_En_Mode_Mono_Layer then
// answers true with layer 1. The processing ranks go back to 0 in the same pass. When there are no
// layers, the count is 0, the loop does nothing and the error tells why.
void CDbMarkerDrawing::Mettre_Premier_Layer_Comme_Layer_Courant(short* err)
{
    short const count = Nombre_De_Layers_Du_Document(err);
    for (short position = 0; position < count; ++position) {
        CDbLayerObject* const object = Layers.at(position);
        if (object == nullptr)
            continue;
        object->Rang_Stocke = position == 0 ? 1 : 0;
        object->Rang_Traitement = 0;
    }
}

void CDbMarkerDrawing::Invalider_Marques_Reprises_Tissus_Doc_Modifie()
{
    for (short position = 0; position < Get_Nb_Tissus(); ++position) {
        CDbTissusObject* const fabric = Tissus.at(position);
        // The loop counts from 0 and Tissu_Courant from 1, hence the added 1. The current fabric
        // keeps its marks as valid, and a fabric whose mode is 0 is left alone.
        if (fabric != nullptr && position + 1 != Tissu_Courant && fabric->Mode_Marques_Reprise != 0)
            fabric->Marques_Reprise_Valides = false;
    }
}

// Selected means here that the fabric has a number of copies to trace other than 0. When several
// have one, the first in table order is returned.
CDbTissusObject* CDbMarkerDrawing::Trouver_Tissu_Selectionne() const
{
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric != nullptr && fabric->Copies_Trace != 0)
            return fabric;
    }
    return nullptr;
}

// Adds up copies, not fabrics: three fabrics with 2, 0 and 3 copies give 5.
short CDbMarkerDrawing::Avoir_Nb_Total_Tissus_A_Tracer() const
{
    std::uint32_t total = 0;
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric != nullptr)
            total += fabric->Copies_Trace;
    }
    return static_cast<short>(total);
}

// Searches the fabrics in order and, in each, the chain of pieces. The first match wins and its
// fabric is given as a number from 1; fabric 0 with a null piece means that no piece carries this
// block.
void CDbMarkerDrawing::Retourne_Linked_Block_Correspondant_Index(short block, short* fabric, CDbPieceObject** piece)
{
    *fabric = 0;
    *piece = nullptr;
    for (short position = 0; position < Get_Nb_Tissus(); ++position) {
        CDbTissusObject* const candidate = Tissus.at(position);
        if (candidate == nullptr)
            continue;
        for (CDbPieceObject* p = candidate->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
            CDbLinkedBlockObject const* const linked = p->Get_Linked_Block_Piece();
            if (linked != nullptr && linked->No_Block == block) {
                *fabric = static_cast<short>(position + 1);
                *piece = p;
                return;
            }
        }
    }
}

// Both arguments are numbers from 1. The result is set to null first, so an unknown fabric, or one
// without a style table, gives null and not the caller's old pointer.
void CDbMarkerDrawing::Get_Liste_Liens_Pieces_Style_Tissu(short fabric, short style, CDbLiensPiecesTableObject** result)
{
    *result = nullptr;
    CDbTissusObject* const owner = Avoir_Tissu(static_cast<short>(fabric - 1));
    if (owner != nullptr && owner->Styles_Tissu != nullptr)
        *result = owner->Styles_Tissu->Get_L_Liens_Pieces(static_cast<short>(style - 1));
}

// One cut polygon with at least one piece recorded in its cut data is enough. Before the cut
// polygons exist, the answer is false.
bool CDbMarkerDrawing::Au_Moins_Une_Ligne_Commune()
{
    if (Polys_Cut == nullptr)
        return false;
    for (CDbPolygone const* polygon : *Polys_Cut) {
        if (polygon != nullptr && polygon->Cut_Info.Morceaux.Get_Nb_Morceaux() > 0)
            return true;
    }
    return false;
}

void CDbMarkerDrawing::Inverser_Polygones()
{
    if (!Polys_Cut_Construits || Polys_Cut == nullptr)
        return;
    // Lowered while the polygons are half changed and raised once the last one is done, so that
    // whoever reads the flag can tell a finished set from one being worked on.
    Polys_Cut_Prets = false;
    for (CDbPolygone* polygon : *Polys_Cut) {
        if (polygon != nullptr)
            polygon->Cut_Info.Inverser();
    }
    Polys_Cut_Prets = true;
}

// Optimises the existing cut polygons again after a change of options, inside the same lowering
// and raising of the flag as Inverser_Polygones. Without built polygons there is nothing to bring
// up to date.
void CDbMarkerDrawing::Options_Cutter_Changees()
{
    if (!Polys_Cut_Construits || Polys_Cut == nullptr)
        return;
    Polys_Cut_Prets = false;
    CDbPolygone::Optimise_Polygones(*Polys_Cut);
    Polys_Cut_Prets = true;
}

// Uses the horizontal scale of the active view when there is one: 120 pixels at a scale of 40 give
// 3. Each link of the way to the view may be missing, so the scale falls back to 0, which stands
// for no view and also keeps the division from running on 0.
double CDbMarkerDrawing::Pixel_A_CM_En_X(double pixels) const
{
    // KivApplication::instance() throws without an application object.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    MainWindow const* const window = application != nullptr ? application->mainWindow() : nullptr;
    MdiChild* const child = window != nullptr ? window->activeMdiChild() : nullptr;
    DocumentView const* const view = child != nullptr ? child->view() : nullptr;
    double const scale = view != nullptr ? view->getScale().first : 0.0;
    if (scale > 0.0)
        return pixels / scale;
    // The index getter keeps the value between 1 and 15, whatever the field holds.
    return pixels / CDbMarkerShareGlobales::instance()->getMtcCM()[Get_Index_Unite_Ecran()];
}

// Gathers the line types used by the links of the placed polygons, for a drawing that shows one
// layer. The walk goes on after the first hit, because the flags must hold each type found and not
// just whether there is one.
bool CDbMarkerDrawing::Est_Type_De_Lien_Present(CDbPrefDisplayPrint* flags)
{
    KIV_ASSERT(flags != nullptr);
    CDbTissusObject* const fabric = Avoir_Tissu_Courant();
    KIV_ASSERT(fabric != nullptr);
    short err = 0;
    short layer = 0;
    bool const single = Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        KIV_FAIL("Unexpected error:single-layer fashion file.");
    // Emptied before the layer test, so with several active layers, or none, the caller gets an
    // empty set along with false and not the types of an earlier call.
    flags->Traits = t_Options_Traits();
    if (!single)
        return false;
    bool present = false;
    CDbLayerTissuObject const* const record = Layer_Du_Tissu(fabric, layer);
    for (CDbGrPolysObject const* group = record != nullptr ? record->Groupes_Places : nullptr; group != nullptr;
         group = group->Suivant) {
        for (CDbPolygone const* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            if (polygon->Liens == nullptr)
                continue;
            for (CDbLienObject const& link : polygon->Liens->getLienObjectTable()) {
                // The kind is tested before the pointer, and the pointer before it is followed on
                // the next line: links of another kind, or without a pattern link, have no line
                // type to add.
                if (link.Sorte != 0 || link.Trait_Info.Lien_KIV == nullptr)
                    continue;
                t_Trait_Info const* const line = Avoir_Trait_Info(*link.Trait_Info.Lien_KIV);
                if (line == nullptr)
                    continue;
                flags->Traits.Active_Type_Trait(line->Type);
                present = true;
            }
        }
    }
    return present;
}

// Reports what is selected in whichever view is in use. The tests run from the most specific view
// down: pattern refresh, link document, tool view, then the drawing itself, and each of the first
// three returns before the next is looked at. The outputs are cleared after the layer test, so
// when that test fails they keep the caller's values and just the error counts.
void CDbMarkerDrawing::Etat_Selections_Dans_Document(short* err, CDbPieceObject** refreshPiece,
                                                     CDbGrPolysObject** group, bool* oneGroup, short* linkIndex,
                                                     bool* oneItem, CDbTextObject** text, bool* textSelected,
                                                     CDbLineObject** firstLine, bool* firstSelected,
                                                     CDbLineObject** secondLine, bool* secondSelected)
{
    short layer = 0;
    bool const single = Document_Est_En_Mode_Mono_Layer(err, &layer);
    if (*err != 0)
        return;
    *refreshPiece = nullptr;
    *group = nullptr;
    *oneGroup = false;
    *linkIndex = 0;
    *oneItem = false;
    *text = nullptr;
    *textSelected = false;
    *firstLine = nullptr;
    *firstSelected = false;
    *secondLine = nullptr;
    *secondSelected = false;

    if (Pattern_Refresh != nullptr) {
        short const current = Pattern_Refresh->Tissu_Courant;
        // The refresh keeps its own current fabric, also counted from 1; 0 or a number past its
        // table means nothing selected, which is no error.
        if (current < 1 || current > Pattern_Refresh->Tissus.size())
            return;
        CDbTissusRefreshObject const* const entry = Pattern_Refresh->Tissus.at(current - 1).get();
        if (entry == nullptr || entry->Piece_Selectionnee == 0 || entry->Pieces == nullptr)
            return;
        CDbPieceRefreshObject const* const record
            = entry->Pieces->Trouve_Piece_Refresh_Selon_Index(entry->Piece_Selectionnee);
        if (record != nullptr)
            *refreshPiece = record->Nouvelle_Piece;
        return;
    }
    if (Link_Doc != nullptr) {
        CDbPolygoneTable* list = nullptr;
        // The link document hands out its current polygon list, and the selected link is looked
        // for in that list alone.
        Link_Doc->Get_Liste_Polys_Courante_Document_Link(&list);
        Un_Poly_Selectionne_En_Link_View(list, linkIndex, oneItem);
        return;
    }
    if (Vue_Outils != nullptr) {
        *oneItem = Vue_Outils->Nb_Polygones_Selection() == 1;
        return;
    }
    CDbTissusObject* const fabric = Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    // With several active layers, or none, no single layer can be searched, so the cleared outputs
    // stand and the error stays 0.
    if (!single)
        return;
    if (Mode_Cut_View) {
        // In cut view the fabric looks for the selected polygon itself; lines and texts are not
        // searched.
        fabric->Un_Poly_Selectionne_En_Cut_View(layer, group, oneGroup);
        return;
    }
    CDbLayerTissuObject const* const record = Layer_Du_Tissu(fabric, layer);
    if (record == nullptr) {
        *err = kErreurNombreDeLayers;
        return;
    }
    if (record->Groupes_Places != nullptr) {
        short selected = 0;
        for (CDbGrPolysObject* candidate = record->Groupes_Places; candidate != nullptr;
             candidate = candidate->Suivant) {
            if (!candidate->Get_Selection())
                continue;
            // The first selected group is kept while the count goes on. With three selected, the
            // output is the first of them and the one-group flag is false, so the caller has to
            // read the flag before relying on the group.
            if (selected++ == 0)
                *group = candidate;
        }
        *oneGroup = selected == 1;
    }
    if (fabric->Au_Moins_Une_Ligne(layer)) {
        // The same search runs twice, and the flag chooses between the two sets of lines; each
        // fills its own pair of outputs.
        Une_Ligne_Selectionne_Dans_Tissu(fabric, layer, true, firstLine, firstSelected);
        Une_Ligne_Selectionne_Dans_Tissu(fabric, layer, false, secondLine, secondSelected);
    }
    Un_Texte_Selectionne_Dans_Layer(fabric, layer, text, textSelected);
}

namespace {

// The document's layer count, which the fabric must share.
short Nombre_Layers_Communs(CDbMarkerDrawing const& drawing, CDbTissusObject const* fabric)
{
    // Stops on a missing fabric, on a drawing without layers and on a fabric whose layer count
    // differs. Its callers can then run one layer number through both tables without further
    // tests.
    KIV_ASSERT(fabric != nullptr);
    short err = 0;
    short const nombre = drawing.Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
    KIV_ASSERT(fabric->Layers != nullptr && fabric->Layers->size() == nombre);
    return nombre;
}

} // namespace

// Beside the drawing's layer measures: the fabric floor does not see the drawing.
double Get_Max_Largeur_MultiLayer_Tissu(CDbMarkerDrawing const* drawing, bool stored)
{
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* fabric = drawing->Avoir_Tissu_Courant();
    // Called for its checks; the count itself is not needed, as the layer table does the
    // measuring.
    Nombre_Layers_Communs(*drawing, fabric);
    return drawing->getLayerObjectTable().Get_Max_Largeur_MultiLayer_Liste_Layers(fabric, stored);
}

// Compares the widths of the active layers of one fabric, with the stored flag choosing which rank
// decides that a layer is active. Widths 150, 150 give true and 150; 150, 140 give false and 0.
// With no active layer the answer is true with width 0, so a caller must not take true alone as a
// usable width.
void CDbMarkerDrawing::Get_Largeur_Tissu_Si_Commune(CDbTissusObject* fabric, bool stored, bool* common,
                                                    double* width) const
{
    short const nombre = Nombre_Layers_Communs(*this, fabric);
    *common = true;
    *width = 0.0;
    bool trouve = false;
    double reference = 0.0;
    for (short layer = 1; layer <= nombre; ++layer) {
        CDbLayerObject const* const document = Layers.at(layer - 1);
        if (document == nullptr || Rang_Du_Layer(*document, stored) == 0)
            continue;
        double const largeur = Layer_Tissu_Valide(*fabric, layer).Largeur;
        // A separate flag marks the first active layer, because a width of 0 could itself be the
        // reference.
        if (!trouve) {
            reference = largeur;
            trouve = true;
        } else if (largeur != reference) {
            // Widths are set by hand per layer: only identical ones are common.
            *common = false;
            return;
        }
    }
    *width = reference;
}

// Adds the occupied lengths of the ranked layers with a gap between them. With a gap of 2 and
// lengths 100, 0 and 50, the loop gives 102, stays there for the empty layer, then reaches 154,
// and taking off the last gap leaves 152.
void CDbMarkerDrawing::Calculer_La_Longueur_Occupee_Des_Layers(CDbTissusObject* fabric, bool stored,
                                                               double* length) const
{
    double const ecart = Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
    short const nombre = Nombre_Layers_Communs(*this, fabric);
    // The rank search runs on a copy, so this const method leaves the drawing's own table alone.
    CDbLayerObjectTable layers = Layers;
    double longueur = 0.0;
    for (short rang = 1; rang <= nombre; ++rang) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rang, stored);
        if (layer == 0)
            continue;
        double const occupee = Layer_Tissu_Valide(*fabric, layer).Longueur_Occupee;
        if (occupee > kLongueurNulleLayers)
            longueur += occupee + ecart;
    }
    // No gap follows the last layer.
    if (longueur > kLongueurNulleLayers)
        longueur -= ecart;
    *length = longueur;
}

// Sums the figures of the active layers of a fabric for display. The outputs are set to 0 first,
// so they can be shown even after an error. Garments, pieces to place, pieces placed and area are
// plain sums, while the length comes from Calculer_La_Longueur_Occupee_Des_Layers, because the
// gaps between layers count in it.
void CDbMarkerDrawing::Calculer_Les_Valeurs_A_Afficher_Des_Layers(CDbTissusObject* fabric, bool stored, short* error,
                                                                  short* garments, short* toPlace, short* placed,
                                                                  double* length, double* area) const
{
    KIV_ASSERT(fabric != nullptr);
    *error = 0;
    *garments = 0;
    *toPlace = 0;
    *placed = 0;
    *length = 0.0;
    *area = 0.0;
    short const nombre = Get_Nb_Layers();
    if (fabric->Layers == nullptr || fabric->Layers->size() != nombre) {
        *error = kErreurNombreDeLayers;
        return;
    }
    for (short layer = 1; layer <= nombre; ++layer) {
        CDbLayerObject const* const document = Layers.at(layer - 1);
        if (document == nullptr || Rang_Du_Layer(*document, stored) == 0)
            continue;
        CDbLayerTissuObject const& donnees = Layer_Tissu_Valide(*fabric, layer);
        *garments = static_cast<short>(*garments + donnees.Total_Vetements);
        *toPlace = static_cast<short>(*toPlace + donnees.Nb_Pieces_A_Placer);
        // A count that fails is reported, the other layers are still summed.
        short err = 0;
        short const enPlace = Nombre_Pieces_En_Place_Dans_Layer(fabric, layer, &err);
        // A local code is used so that a later layer that succeeds does not wipe out the failure
        // of an earlier one; when several fail, the last code remains.
        if (err != 0)
            *error = err;
        *placed = static_cast<short>(*placed + enPlace);
        *area += donnees.Aire_Placee;
    }
    // The length method stops on a drawing without layers, whereas here such a drawing simply
    // gives zeros, hence the test.
    if (nombre > 0)
        Calculer_La_Longueur_Occupee_Des_Layers(fabric, stored, length);
}

void CDbMarkerDrawing::Calcule_Dessine_Longueur_Occupee_Section(short section, CDbTissusObject* fabric, short layer,
                                                                 short* err)
{
    // The layer's one measure takes the lengths of both sections.
    if (section != 1 && section != 2)
        return;
    // Measures the whole layer again, so calls for section 1 and for section 2 do the same work.
    // For another section the call returns above and the error is not written.
    Recalculer_Et_Redessiner_Longueur_Du_Layer(this, fabric, layer, err);
}

// A fabric's layer count is checked when the walk reaches it: the fabrics before it
// are already recounted.
void CDbMarkerDrawing::Update_Tissus_Nb_Grandeurs(short* error)
{
    *error = 0;
    short const layerCount = Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    for (short f = 1; f <= Tissus.size(); ++f) {
        CDbTissusObject* const fabric = Tissus.at(f - 1);
        KIV_ASSERT(fabric != nullptr);
        if (fabric->Layers == nullptr || fabric->Layers->size() != layerCount) {
            *error = kErreurNombreDeLayers;
            return;
        }
        for (short layer = 1; layer <= layerCount; ++layer) {
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
            // Set to 0 before the sizes are added, so that running the update again does not count
            // garments twice.
            record.Total_Vetements = 0;
            // The table test is part of the loop condition, so a drawing without styles ends with
            // a total of 0 and no error.
            for (short style = 0; Styles != nullptr && style < Styles->size(); ++style) {
                short code = 0;
                CDbLayerGrandeursObjectTable const* const list = Trouver_Liste_Grandeurs_Layer(style, f, &code);
                // Whatever the lookup reports is passed on as the one code for a missing size
                // list. A lookup that succeeds with no list is different: the style just has
                // nothing on this fabric and is skipped.
                if (code != 0) {
                    *error = kErreurPasDeListeDeGrandeurs;
                    return;
                }
                if (list == nullptr)
                    continue;
                for (short size = 0; size < list->Get_Nb_Grandeurs_Style(); ++size) {
                    CDbStyleGrandeurObject const& grandeur = *list->Get_Grandeur_Style(size);
                    // Checked per size before reading the layer's quantity, since a size with
                    // fewer layers than the drawing has nothing at that position.
                    if (grandeur.Get_Nb_Layers() != layerCount) {
                        *error = kErreurNombreDeLayers;
                        return;
                    }
                    // Sizes ordered 2, 0 and 3 times in the layer add 5, and the other styles add
                    // to the same total.
                    record.Total_Vetements
                        = static_cast<short>(record.Total_Vetements + grandeur.Get_Qte_BreakDown_Grandeur_Layer(layer - 1));
                }
            }
            // The pieces to place are counted once the garments of the layer are complete, over
            // all styles at once.
            Compte_pieces_A_Placer_Dans_Layer(Styles, fabric, f, layer, error);
            if (*error != 0)
                return;
        }
    }
}

// A mark that existed before counts: the caller redraws when an overlap was just removed.
bool CDbMarkerDrawing::Full_Check_Overlap_Layer(short section, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    CDbGrPolysObject* const first = fabric->Premier_GrPolys_Layer(layer);
    bool before = false;
    // The marks are read before the check below runs, and the loop stops at the first one found.
    // After the check it would be too late to know that an overlap had been there: a layer with a
    // mark before and none after returns true.
    for (CDbGrPolysObject* g = first; g != nullptr && !before; g = g->Suivant)
        before = g->Get_Marque_Intersect_Polys();
    bool const after = Full_Check_Overlap_Entre_Polys_Layer(this, section, fabric, layer, first, true);
    return before || after;
}

// Form for callers that may have no drawing: null is ignored, otherwise the method does the work,
// with its beep.
void Set_Etat_Manuel_Fuse_Document(CDbMarkerDrawing* drawing, short state)
{
    if (drawing != nullptr)
        drawing->Set_Etat_Manuel_Fuse_Document(state);
}

// Divides a length by a count: 600 for 4 gives 150. A count of 0 gives 0 instead of a division by
// zero.
void Retourne_Estimation_Placement(double length, short count, double* result)
{
    KIV_ASSERT(result != nullptr);
    *result = count == 0 ? 0.0 : length / count;
}

double Largeur_Disponible_Stand(CDbMarkerDrawing const*)
{
    // Nothing fixes this width yet.
    KIV_ASSERT(false);
    return 0.0;
}

double Largeur_Disponible_Plan(CDbMarkerDrawing const*)
{
    KIV_ASSERT(false);
    return 0.0;
}

} // namespace KivSystem
