/*
 * Builds a new marker after the model of an existing one. similarMarker generates a slave document
 * from the merged styles and fabrics, copies the master's fabric settings, fills in the quantities
 * and then places slave pieces after the master's. Fabrics are matched by exact name, pieces by
 * likeness of contour. The order matters: the style breakdowns are adjusted first, then turned
 * into piece quantities, and only then does the placement run. The helpers report through a short
 * code, 0 for success, which similarMarker turns into a failure with a text for that stage.
 */
#include "Laybook/commands/SimilarCommand.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/commands/SimilarCommand_p.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/update/Fusion_Styles_Data.h"
#include "Laybook/update/SlavePlacement.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// Values the functions below put in *code: a null fabric in a table, a breakdown list that is
// missing, layer counts that differ, and a master size number absent from its own list.
constexpr short kSimilaireSansTissu = 3015;
constexpr short kSimilaireSansListe = 3047;
constexpr short kSimilaireLayersDifferents = 3054;
constexpr short kSimilaireGrandeurMaitreAbsente = 8015;

char const* const kTexteOrganisation = "Unexpected error:fail to put information into the new organization.";

// A contour copy freed however the search ends.
struct Contour_Copie
{
    Contour_Copie() = default;
    // Two copies would free the same contour list twice.
    Contour_Copie(Contour_Copie const&) = delete;
    Contour_Copie& operator=(Contour_Copie const&) = delete;
    ~Contour_Copie() { Detruire_Liste_De_Vecteurs(&Liste); }
    CDbVecteursObjectTable* Liste = nullptr;
};

// The first slave fabric of that name, compared exactly: names differing only in case
// are other fabrics. Null when none; 3015 for a null fabric met on the way.
CDbTissusObject* Premier_Tissu_Du_Meme_Nom(CDbMarkerDrawing* drawing, QString const& name, short* code)
{
    // The first match wins, so a null entry is reported only when it stands before the match; one
    // behind it goes unnoticed.
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr) {
            *code = kSimilaireSansTissu;
            return nullptr;
        }
        if (fabric->Get_Nom() == name)
            return fabric;
    }
    return nullptr;
}

// A guide line copied as a new, unselected line; only vertical lines keep their text,
// and only the guide lines of a layer (never the swatch lines) carry one over.
CDbLineObject* Copie_Ligne(CDbLineObject const& line, bool withText)
{
    auto* copy = new CDbLineObject(line.Horizontale, line.Position);
    copy->Label_Couleur = line.Label_Couleur;
    if (withText && !line.Horizontale && !line.Texte.isEmpty())
        copy->Texte = line.Texte;
    return copy;
}

std::unique_ptr<CDbLineTableObject> Copie_Table_Lignes(CDbLineTableObject const* source, bool withText)
{
    // A null source gives an empty table rather than null, so callers can install the result
    // without a test.
    auto table = std::make_unique<CDbLineTableObject>();
    if (source != nullptr) {
        // The table orders by position and puts an equal position after those there.
        for (CDbLineObject const* line : source->Lignes)
            table->Inserer(Copie_Ligne(*line, withText));
    }
    return table;
}

// Takes over the master fabric's settings, layer by layer.
void Copier_Reglages_Tissu(CDbTissusObject* master, CDbTissusObject* slave, short layers)
{
    Copier_Largeurs_Layer_Tissu_Ref(master, slave);
    slave->Mode_Pli = master->Mode_Pli;
    // The second fold setting stays as generated.
    slave->Garder_Internes = master->Garder_Internes;
    slave->Scale = master->Scale;
    // The widths' copy has refused a master fabric of another layer count.
    if (Nombre_Layers_Tissu(*slave) != layers)
        KIV_FAIL(kTexteOrganisation);
    for (short k = 1; k <= layers; ++k) {
        // Reset, not copied: the slave does not start with the length the master's layer occupies.
        slave->Set_Longueur_Occupee_Layer(k, 0.0);
        // Both tables are copied before either old one is deleted, so an exception while copying
        // leaves the slave's own lines in place.
        std::unique_ptr<CDbLineTableObject> horizontal
            = Copie_Table_Lignes(master->Get_Lignes_Horizontales(t_1_Based(k)), true);
        std::unique_ptr<CDbLineTableObject> vertical
            = Copie_Table_Lignes(master->Get_Lignes_Verticales(t_1_Based(k)), true);
        delete slave->Get_Lignes_Horizontales(t_1_Based(k));
        slave->Set_Lignes_Horizontales(t_1_Based(k), horizontal.release());
        delete slave->Get_Lignes_Verticales(t_1_Based(k));
        slave->Set_Lignes_Verticales(t_1_Based(k), vertical.release());
        // The line accessors count layers from 1, the Layers table from 0, hence k - 1. A master
        // layer without a text list leaves the slave's texts as generated.
        t_Liste_VoidPtr const* texts = master->Layers->at(k - 1)->Textes;
        if (texts != nullptr) {
            std::unique_ptr<t_Liste_VoidPtr> copy(
                Nouvelle_Liste_De_N_Textes(static_cast<short>(texts->Get_Nb_Elements())));
            short code = 0;
            Copie_Liste_De_Textes(*texts, copy.get(), &code);
            if (code != 0) {
                // The texts copied so far are freed through the text class's own routine, which
                // works on a raw pointer, so the list is taken out of the unique_ptr first.
                t_Liste_VoidPtr* partial = copy.release();
                CDbTextObject::Detruire_Liste_De_Textes(&partial);
                KIV_FAIL(kTexteOrganisation);
            }
            // A reference to the layer's own field: the old texts are destroyed through it and the
            // copy is then stored in the same place.
            t_Liste_VoidPtr*& target = slave->Layers->at(k - 1)->Textes;
            CDbTextObject::Detruire_Liste_De_Textes(&target);
            target = copy.release();
        }
    }
    slave->Gap_X = master->Gap_X;
    slave->Gap_Y = master->Gap_Y;
    slave->Gap_Sur_Bord = master->Gap_Sur_Bord;
    slave->Mode_Marques_Reprise = master->Mode_Marques_Reprise;
    slave->Pas_Marques_Reprise = master->Pas_Marques_Reprise;
    // The mode and step of these marks follow the master, but their valid flag starts false even
    // where the master's is true.
    slave->Marques_Reprise_Valides = false;
    slave->Swatch_On = master->Swatch_On;
    slave->Repeat_X = master->Repeat_X;
    slave->Repeat_Y = master->Repeat_Y;
    slave->Swatch_Offset_X = master->Swatch_Offset_X;
    slave->Swatch_Offset_Y = master->Swatch_Offset_Y;
    slave->Marge_Loin = master->Marge_Loin;
    slave->Marge_Pres = master->Marge_Pres;
    slave->Lignes_Pleines = master->Lignes_Pleines;
    // The engine-alignment flag stays as generated.
    CDbLineTableObject const empty;
    // A null master table is replaced by the empty one, so the slave's swatch lines are emptied in
    // that case rather than kept.
    Copier_Liste_Lignes_Swatch(master->Lignes_Swatch_Horizontales != nullptr ? *master->Lignes_Swatch_Horizontales
                                                                             : empty,
                               &slave->Lignes_Swatch_Horizontales);
    Copier_Liste_Lignes_Swatch(master->Lignes_Swatch_Verticales != nullptr ? *master->Lignes_Swatch_Verticales : empty,
                               &slave->Lignes_Swatch_Verticales);
    short code = 0;
    // Comes last, when the widths, margins and swatch lines already hold the values taken from the
    // master.
    Invalider_Marges_Swatch_Si_Largeur_Insuffisante(slave, &code);
    if (code != 0)
        KIV_FAIL(kTexteOrganisation);
}

// Only the text goes into the failure; the value of the code is dropped here.
void Echouer_Si(short code, char const* text)
{
    if (code != 0)
        KIV_FAIL(text);
}

// Position of the size number in a list; -1 when absent.
short Position_Numero_Grandeur(CDbLayerGrandeursObjectTable const& list, short number)
{
    for (short c = 0; c < list.Get_Nb_Grandeurs_Style(); ++c) {
        if (list.Get_Grandeur_Style(c)->No_Grandeur == number)
            return c;
    }
    return -1;
}

// The master quantity of size m on layer k added to position c of the slave list.
void Ajouter_Quantite_Maitre(CDbLayerGrandeursObjectTable* masterList, CDbLayerGrandeursObjectTable* slaveList, short m,
                             short c, short k, short* code)
{
    if (masterList == nullptr) {
        *code = kSimilaireSansListe;
        return;
    }
    short const position = Position_Numero_Grandeur(*masterList, m);
    if (position < 0) {
        *code = kSimilaireGrandeurMaitreAbsente;
        return;
    }
    // Layer counts come from the fusion lists, which the caller built: a layer that
    // either list lacks is a layer count that differs, not an index to read past.
    if (k > masterList->Get_Grandeur_Style(position)->Get_Nb_Layers()
        || k > slaveList->Get_Grandeur_Style(c)->Get_Nb_Layers()) {
        *code = kSimilaireLayersDifferents;
        return;
    }
    // k counts layers from 1 and the breakdown accessors from 0, so layer 1 is read at index 0.
    short const added = masterList->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(position), t_0_Based(short(k - 1)));
    short const held = slaveList->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(c), t_0_Based(short(k - 1)));
    // Added to what is there, not set: when two master sizes with 3 and 4 garments merge into one
    // slave size that held 0, it ends at 7.
    slaveList->Set_Qte_BreakDown_Grandeur_Layer(t_0_Based(c), t_0_Based(short(k - 1)), short(held + added));
}

// The master breakdown list a merged pair reads and, per fabric, the fabric it
// stands for.
struct Liste_Maitre_Fusion
{
    // Borrowed from the master style, not owned. Null when the master has no such list, which
    // becomes an error only once a slave size needs it.
    CDbLayerGrandeursObjectTable* Liste = nullptr;
    bool Par_Tissu = false;
    // Filled only for a style laid out per fabric whose master list exists; compared only when
    // Par_Tissu is true.
    QString Tissu;
};

// One merged pair (m, s, t) of layer k: every size s of slave style t's lists (all of
// them per fabric, those of the master's fabric name only; else the first) takes the
// master quantity of size m.
void Reporter_Paire_Fusion(CDbMarkerDrawing* slave, short t, CDbStyleObject* style, Liste_Maitre_Fusion const& source,
                           Deux_Grandeurs const& merged, short k, short* code)
{
    // Not per fabric, only the first list is written; Egaliser_Listes_Du_Style then carries it
    // over to the others.
    short const lists = source.Par_Tissu ? style->Get_Nb_LGL() : short(1);
    for (short p = 0; p < lists; ++p) {
        if (!style->A_Une_Liste_Grandeurs_Layer_Data(p))
            continue;
        // p counts lists from 0, while the name lookup takes style and fabric numbers from 1.
        if (source.Par_Tissu
            && slave->Avoir_Nom_Tissu_Selon_Doc_Style_Index(t_1_Based(t), t_1_Based(short(p + 1))) != source.Tissu)
            continue;
        CDbLayerGrandeursObjectTable* list = style->Get_LGL(p);
        // The loop goes on after a match, so a size number held at two positions receives the
        // quantity at both.
        for (short c = 0; c < list->Get_Nb_Grandeurs_Style(); ++c) {
            if (list->Get_Grandeur_Style(c)->No_Grandeur != merged.Numero_Grandeur_Esclave)
                continue;
            Ajouter_Quantite_Maitre(source.Liste, list, merged.Numero_Grandeur_Maitre, c, k, code);
            if (*code != 0)
                return;
        }
    }
}

// A style not laid out per fabric orders the same in every list: its first list.
void Egaliser_Listes_Du_Style(CDbStyleObject* style, short* code)
{
    // The first list is the source of the copies, so without its data the others stay as they are.
    // This runs again after each merged pair, so the lists agree on the sums reached so far.
    if (!style->A_Une_Liste_Grandeurs_Layer_Data(0))
        return;
    for (short p = 1; p < style->Get_Nb_LGL(); ++p) {
        if (!style->A_Une_Liste_Grandeurs_Layer_Data(p))
            continue;
        style->Get_LGL(0)->Copier_L_G_G1_Dans_L_G_G2(style->Get_LGL(p), code);
        if (*code != 0)
            return;
    }
}

} // namespace

SimilarCommand::SimilarCommand(boost::shared_ptr<Document> document) : Doc(document) {}

SimilarCommand::~SimilarCommand()
{
    Doc.reset();
}

void SimilarCommand::similarMarker(CDbMarkerDrawing* master, Liste_Data_Fusion_Styles_Data* fusion,
                                   CDbNewTissusObjectTableTable* fabrics, CDbNewStyleObjectTable* styles,
                                   CDbLayerObjectTable* layers, bool expandCompact)
{
    KIV_ASSERT(master != nullptr && fusion != nullptr && fabrics != nullptr && styles != nullptr && layers != nullptr);
    // Stays in the shared settings after the call, besides being passed to the placement below.
    CDbMarkerShareGlobales::instance()->setExpandCompactSimilar(expandCompact);
    boost::shared_ptr<Document> document = Document::create(true);
    // Keeps the drawing alive while the raw pointer slave is used below.
    boost::shared_ptr<CDbMarkerDrawing> const held = document->drawing();
    CDbMarkerDrawing* slave = held.get();
    if (slave == nullptr)
        return;
    fusion->Mettre_Premier_BreakDown_Pour_Tous();
    slave->Generer_Doc_Data(*layers, styles, fabrics, false);
    short code = 0;
    short const layerCount = slave->Nombre_De_Layers_Du_Document(&code);
    Echouer_Si(code, kTexteOrganisation);
    // A null master fabric is passed over here, but Placement_Analogique stops on one with 3015. A
    // master fabric without a namesake in the slave passes on no settings.
    for (CDbTissusObject* fabric : master->getTissusTable()) {
        if (fabric == nullptr)
            continue;
        CDbTissusObject* partner = Premier_Tissu_Du_Meme_Nom(slave, fabric->Get_Nom(), &code);
        Echouer_Si(code, kTexteOrganisation);
        if (partner != nullptr)
            Copier_Reglages_Tissu(fabric, partner, layerCount);
    }
    // Has to run before Mettre_Grandeurs_Droite_Gauche, which reads the slave's breakdown lists to
    // set the quantities on the pieces.
    Ajuste_Quantites_Grandeurs_Slave(master, slave, fusion, &code);
    Echouer_Si(code, "Unexpected error:fail to adjust the number of the size.");
    Mettre_Grandeurs_Droite_Gauche(slave, &code);
    Echouer_Si(code, "Unexpected error:fail to set the size.");
    slave->Update_Tissus_Nb_Grandeurs(&code);
    Echouer_Si(code, "Unexpected error:fail to update the code size of the fabric.");
    slave->Fixer_Nouveau_Document(true);
    ++slave->Compteur_Modifications;
    slave->Set_Tissu_Courant(1);
    slave->Mettre_Premier_Layer_Comme_Layer_Courant(&code);
    Echouer_Si(code, "Unexpected error:fail to set the first layer to the current layer.");
    Placement_Analogique(master, slave, fusion, expandCompact, &code);
    Echouer_Si(code, "Unexpected error:fail to simulated practice.");
    slave->Refaire_La_Table_En_Mono_Layer(1, &code);
    Echouer_Si(code, "Unexpected error:fail to redo the table.");
    slave->Ajuster_Index_Grandeur_Display_Tissus_Groupes(1, &code);
    Echouer_Si(code, "Unexpected error:cannot adjust the display size index of the fabrics group.");
    // Headless programs have no application to hand the document to.
    if (auto* application = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        application->addDocument(document);
    // Signalled last, when the layout is finished and any running application already holds the
    // document.
    document->emitModified();
}

// Handles one master fabric at a time: find the namesake, pair the pieces by shape, place. The
// first non-zero code ends the whole run and leaves fabrics already placed as they are.
void Placement_Analogique(CDbMarkerDrawing* master, CDbMarkerDrawing* slave, Liste_Data_Fusion_Styles_Data* fusion,
                          bool expandCompact, short* code)
{
    KIV_ASSERT(master != nullptr && slave != nullptr && code != nullptr);
    *code = 0;
    for (CDbTissusObject* fabric : master->getTissusTable()) {
        if (fabric == nullptr) {
            *code = kSimilaireSansTissu;
            return;
        }
        CDbTissusObject* partner = Premier_Tissu_Du_Meme_Nom(slave, fabric->Get_Nom(), code);
        if (*code != 0)
            return;
        // A master fabric without a namesake is no error; its placements simply have no
        // counterpart in the slave.
        if (partner == nullptr)
            continue;
        QVector<Deux_Pieces> pairs;
        Apparier_Pieces_Par_Forme(master, fabric, slave, partner, &pairs, code);
        if (*code != 0)
            return;
        // The placement asks whether a pair holds (master, slave) in that order; the
        // pairs are kept slave first, so it gets them turned round.
        QVector<Deux_Pieces> masterFirst;
        masterFirst.reserve(pairs.size());
        // A pair (slave S, master M) becomes (M, S) with its outline and coefficient unchanged. A
        // piece left without a partner keeps its null side, which is turned round too.
        for (Deux_Pieces const& pair : pairs)
            masterFirst.append(Deux_Pieces{pair.Seconde, pair.Premiere, pair.Gabarit, pair.Coefficient});
        Chercher_Polys_M_Et_Placer_Polys_S(master, slave, fabric, partner, masterFirst, fusion, expandCompact, code);
        if (*code != 0)
            return;
    }
}

// Adds one entry to pairs for each piece walked, with or without a partner. The list is not
// emptied first, so the caller passes an empty one.
void Apparier_Pieces_Par_Forme(CDbMarkerDrawing* master, CDbTissusObject* masterFabric, CDbMarkerDrawing* slave,
                               CDbTissusObject* slaveFabric, QVector<Deux_Pieces>* pairs, short* code)
{
    KIV_ASSERT(masterFabric != nullptr && slaveFabric != nullptr && pairs != nullptr && code != nullptr);
    *code = 0;
    // The side with fewer pieces is searched, so that every piece of it can be found.
    bool const masterInTurn
        = slaveFabric->Compte_Nb_De_Pieces_Du_Tissus() >= masterFabric->Compte_Nb_De_Pieces_Du_Tissus();
    // With 5 master and 8 slave pieces masterInTurn is true: the 5 master pieces are walked one by
    // one and the 8 slave pieces are searched for each. With 8 and 5 the roles are exchanged;
    // equal counts walk the master's.
    CDbMarkerDrawing* const ownDrawing = masterInTurn ? master : slave;
    CDbMarkerDrawing* const searchedDrawing = masterInTurn ? slave : master;
    CDbTissusObject* const searched = masterInTurn ? slaveFabric : masterFabric;
    for (CDbPieceObject* x = (masterInTurn ? masterFabric : slaveFabric)->Premiere_Piece; x != nullptr;
         x = x->Get_Piece_Suivante()) {
        CDbPieceObject* nearest = nullptr;
        double coefficient = k_Coefficient_Sans_Ressemblance;
        La_Piece_De_Forme_Le_Plus_Proche(ownDrawing, x, searchedDrawing, searched, code, &nearest, &coefficient);
        if (*code != 0)
            return;
        // Passing !masterInTurn as xFirst puts the slave piece in Premiere and the master piece in
        // Seconde, whichever side is walked. Placement_Analogique relies on that when it turns the
        // pairs round.
        Inscrire_Paire_Au_Plus_Proche(pairs, x, !masterInTurn, nearest, coefficient);
    }
}

// Compares the piece's contour with that of each piece in the searched fabric and keeps the lowest
// coefficient, lower meaning more alike. A piece without an outline, or a fabric without pieces,
// gives a null nearest with code still 0, so callers must test the pointer as well as the code.
void La_Piece_De_Forme_Le_Plus_Proche(CDbMarkerDrawing* pieceDrawing, CDbPieceObject* piece,
                                      CDbMarkerDrawing* searchedDrawing, CDbTissusObject* searchedFabric, short* code,
                                      CDbPieceObject** nearest, double* coefficient)
{
    KIV_ASSERT(piece != nullptr && searchedFabric != nullptr && code != nullptr && nearest != nullptr
               && coefficient != nullptr);
    *code = 0;
    *nearest = nullptr;
    *coefficient = k_Coefficient_Sans_Ressemblance;
    Contour_Copie own;
    Get_Copie_Liste_Contour_Piece_Grandeur(pieceDrawing, nullptr, piece, 1, code, &own.Liste);
    if (*code != 0 || own.Liste == nullptr)
        return;
    // The piece's own rectangle is measured once and serves each comparison; centre is only a
    // place for the call to write to.
    Rect_Reel ownRect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&ownRect, &centre, false, own.Liste);
    for (CDbPieceObject* q = searchedFabric->Premiere_Piece; q != nullptr; q = q->Get_Piece_Suivante()) {
        // A fresh copy each turn, since the comparison moves it. The destructor frees it at the
        // end of the turn, also on the continue and the return.
        Contour_Copie other;
        Get_Copie_Liste_Contour_Piece_Grandeur(searchedDrawing, nullptr, q, 1, code, &other.Liste);
        if (*code != 0)
            return;
        // A size whose lists are only partly stored has no outline to compare.
        if (other.Liste == nullptr)
            continue;
        Rect_Reel otherRect;
        Calcul_Rect_Englobant(&otherRect, &centre, false, other.Liste);
        double c = 0.0;
        // The second shape is moved onto the first: it is the copy.
        Coefficient_De_Ressemblance_Deux_Formes_Normalises(own.Liste, ownRect, other.Liste, otherRect, 8, &c);
        // On equal coefficients the later piece takes over: 0.3, 0.1, 0.1 choose the third. The
        // comparison also accepts a coefficient equal to the starting value.
        if (*coefficient >= c) {
            *coefficient = c;
            *nearest = q;
        }
    }
}

// Records x with its nearest partner, keeping a partner in one pair at most. A partner that is
// still free is taken at once; one already held changes hands only if x is clearly closer, that
// is, at less than half the holder's coefficient. Otherwise x is entered alone.
void Inscrire_Paire_Au_Plus_Proche(QVector<Deux_Pieces>* pairs, CDbPieceObject* x, bool xFirst, CDbPieceObject* partner,
                                   double coefficient)
{
    KIV_ASSERT(pairs != nullptr && x != nullptr);
    // The new entry goes in before the search, which is why the loop below runs only while i + 1 <
    // size: it must not look at the entry still being filled.
    pairs->append(Deux_Pieces());
    short const number = static_cast<short>(pairs->size());
    CDbPieceObject* taken = nullptr;
    double kept = 0.0;
    if (partner != nullptr) {
        int holder = -1;
        for (int i = 0; i + 1 < pairs->size() && holder < 0; ++i) {
            Deux_Pieces const& earlier = pairs->at(i);
            // Both sides are tested because the partner may be the master or the slave piece,
            // depending on which side is walked.
            if (earlier.Premiere == partner || earlier.Seconde == partner)
                holder = i;
        }
        if (holder < 0) {
            taken = partner;
            kept = coefficient;
        } else {
            // With the holder at 0.5, an x at 0.2 gives 0.2 / 0.5 = 0.4 and takes the partner. An
            // x at 0.3 gives 0.6, so the holder keeps it and x stays unpaired.
            double const other = pairs->at(holder).Coefficient;
            double const low = std::min(coefficient, other);
            double const high = std::max(coefficient, other);
            // Two identical shapes (both 0) are as alike as can be: ratio 1, never 0/0.
            double const ratio = high == 0.0 ? 1.0 : low / high;
            // The ratio is the same whichever of the two is closer, so the second test is needed:
            // x at 0.5 against a holder at 0.2 also gives 0.4, yet is the worse match.
            if (ratio < 0.5 && coefficient < other) {
                // The earlier piece stays in its entry with a null partner and is not searched for
                // again. The function counts pairs from 1, hence holder + 1.
                Defaire_Association_Existante(nullptr, partner, pairs, static_cast<short>(holder + 1));
                taken = partner;
                kept = coefficient;
            }
        }
    }
    // An unpaired x and a pair of identical shapes both end with coefficient 0; only the null side
    // tells them apart.
    Deux_Pieces& pair = (*pairs)[number - 1];
    pair.Premiere = xFirst ? x : taken;
    pair.Seconde = xFirst ? taken : x;
    pair.Coefficient = kept;
}

// Undoes part of pair i, counted from 1. With an outline given, only the outline is considered and
// piece is ignored; otherwise the piece is removed from the side that holds it. The other side
// stays in the entry.
void Defaire_Association_Existante(Gabarit_Objet* outline, CDbPieceObject* piece, QVector<Deux_Pieces>* pairs, short i)
{
    KIV_ASSERT(pairs != nullptr);
    t_1_Based const number(i);
    KIV_ASSERT(number <= pairs->size());
    Deux_Pieces& pair = (*pairs)[number - 1];
    if (outline != nullptr) {
        if (pair.Gabarit == outline)
            pair.Gabarit = nullptr;
    } else if (pair.Seconde == piece) {
        pair.Seconde = nullptr;
    } else if (pair.Premiere == piece) {
        pair.Premiere = nullptr;
    }
    // Cleared even when neither the outline nor the piece was found in the pair.
    pair.Coefficient = 0.0;
}

// Walks the fusion data by style, list, layer and merged pair, and adds each master quantity to
// the slave's breakdown. Because it adds, a second run over the same slave would count everything
// twice. An error ends the walk with the quantities added so far still in place.
void Ajuste_Quantites_Grandeurs_Slave(CDbMarkerDrawing* master, CDbMarkerDrawing* slave,
                                      Liste_Data_Fusion_Styles_Data* fusion, short* code)
{
    KIV_ASSERT(master != nullptr && slave != nullptr && fusion != nullptr && code != nullptr);
    *code = 0;
    // A drawing without a style table counts as having no styles. On the slave side that means
    // nothing is written and no code is set.
    short const masterStyles = master->Styles != nullptr ? static_cast<short>(master->Styles->size()) : short(0);
    short const slaveStyles = slave->Styles != nullptr ? static_cast<short>(slave->Styles->size()) : short(0);
    for (short s = 1; s <= static_cast<short>(fusion->Styles.size()); ++s) {
        bool const perFabric = fusion->Le_Style_Est_Par_Tissu(s);
        short const lists
            = perFabric ? static_cast<short>(fusion->Styles[std::size_t(s - 1)]->BreakDowns.size()) : short(1);
        // Fusion style s and master style s go together by position; past the master's last style
        // there is no source list.
        CDbStyleObject* masterStyle = s <= masterStyles ? master->Avoir_Style(short(s - 1)) : nullptr;
        for (short l = 1; l <= lists; ++l) {
            // A missing master list only matters once a pair needs it (3047 there).
            Liste_Maitre_Fusion source;
            source.Par_Tissu = perFabric;
            if (masterStyle != nullptr && l <= masterStyle->Get_Nb_LGL()
                && masterStyle->A_Une_Liste_Grandeurs_Layer_Data(short(l - 1))) {
                source.Liste = masterStyle->Get_LGL(l - 1);
                if (perFabric)
                    source.Tissu = master->Avoir_Nom_Tissu_Selon_Doc_Style_Index(t_1_Based(s), t_1_Based(l));
            }
            for (short k = 1; k <= fusion->Get_Nb_Layers(s, l); ++k) {
                for (Deux_Grandeurs const& merged : fusion->Get_Liste_Fusion_Grandeurs_Du_Layer(s, l, k)) {
                    // Each slave style is visited although only Style_Esclave receives the
                    // quantity: when the fusion style is not per fabric, the others have their
                    // lists made equal as well.
                    for (short t = 1; t <= slaveStyles; ++t) {
                        CDbStyleObject* slaveStyle = slave->Avoir_Style(short(t - 1));
                        if (t == merged.Style_Esclave)
                            Reporter_Paire_Fusion(slave, t, slaveStyle, source, merged, k, code);
                        // Left out after a failed transfer, so that the transfer's code reaches
                        // the caller.
                        if (*code == 0 && !perFabric)
                            Egaliser_Listes_Du_Style(slaveStyle, code);
                        if (*code != 0)
                            return;
                    }
                }
            }
        }
    }
}

// Turns the garment counts of the breakdown lists into piece counts, for each piece of each fabric
// by size and layer. The lists must already hold their final quantities.
void Mettre_Grandeurs_Droite_Gauche(CDbMarkerDrawing* drawing, short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 0;
    short const layers = drawing->Get_Nb_Layers();
    for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* fabric = drawing->Avoir_Tissu(short(f - 1));
        if (fabric == nullptr)
            continue;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            // Style numbers on pieces count from 1 and this lookup from 0, while the fabric f is
            // passed counting from 1. Whatever code the lookup gives, the caller sees 3047.
            CDbLayerGrandeursObjectTable* list
                = drawing->Trouver_Liste_Grandeurs_Layer(short(piece->Get_No_Style_Piece() - 1), f, code);
            if (*code != 0 || list == nullptr) {
                *code = kSimilaireSansListe;
                return;
            }
            short const perGarment = piece->Get_KIV_Piece_Quantite();
            bool const single = piece->Get_KIV_Piece_Simple();
            for (short size = piece->Get_Nombre_De_Grandeurs_Piece(); size >= 1; --size) {
                // Cut-down sizes lie past the breakdown's sizes and have no entry of their own.
                if (size <= list->Get_Nb_Grandeurs_Style()
                    && list->Get_Grandeur_Style(size - 1)->Get_Nb_Layers() != layers) {
                    *code = kSimilaireLayersDifferents;
                    return;
                }
                for (short j = 1; j <= layers; ++j) {
                    // Sizes past the breakdown's own are asked for here too; only the layer check
                    // above leaves them out.
                    short const garments = list->Quantite_Vetement_Par_Grandeur(fabric, j, piece, size);
                    // A count of zero writes nothing, so a quantity already on the piece stays.
                    if (garments <= 0)
                        continue;
                    // 6 garments with 2 such pieces each give 12. A single piece gets the 12 under
                    // true only; any other piece gets 12 under true and 12 more under false.
                    short const quantity = static_cast<short>(garments * perGarment);
                    piece->Set_Qte_Piece_Grandeur_Layer(size, true, j, quantity);
                    if (!single)
                        piece->Set_Qte_Piece_Grandeur_Layer(size, false, j, quantity);
                }
            }
        }
    }
}

// Replaces the target's table by a copy of the source without any line texts. A null *target is
// fine, since deleting null does nothing.
void Copier_Liste_Lignes_Swatch(CDbLineTableObject const& source, CDbLineTableObject** target)
{
    KIV_ASSERT(target != nullptr);
    // Copied before the delete, so the source may be the very table the target holds, and an
    // exception while copying leaves the old table in place.
    std::unique_ptr<CDbLineTableObject> copy = Copie_Table_Lignes(&source, false);
    // The target owns the table it held.
    delete *target;
    *target = copy.release();
}

} // namespace KivSystem
