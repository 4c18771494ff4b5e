// The marker document, its content and its base: what they hold when new, what they
// take from the settings, and what the content frees.

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/document/DbDocument.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QDate>
#include <QDateTime>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(MarkerContent, NewContentIsAnEmptyMarkerOfTheCurrentVersion)
{
    CDbMarkerDrawing drawing;
    EXPECT_FALSE(drawing.Est_Nouveau_Document());
    EXPECT_EQ(drawing.getVersionDocument(), 5000);
    EXPECT_EQ(drawing.getVersionCreateur(), 0);
    EXPECT_EQ(drawing.Compteur_Modifications, 0);
    EXPECT_EQ(drawing.Get_Nb_Tissus(), 0);
    EXPECT_EQ(drawing.Get_Nb_Layers(), 0);
    EXPECT_TRUE(drawing.getPrintLayerObjectTable().isEmpty());
    EXPECT_EQ(drawing.Get_Tissu_Courant(), 0);
    EXPECT_EQ(drawing.Avoir_Tissu_Courant(), nullptr);
    EXPECT_EQ(drawing.Get_Doc_Section_Active(), 1);
    EXPECT_FALSE(drawing.Document_Est_En_Manuel_Fuse());
    EXPECT_FALSE(Document_Est_En_Manuel_Fuse_Modifie(&drawing));
    EXPECT_TRUE(drawing.getShowGuidesLine());
    EXPECT_TRUE(drawing.getShowLinkPieces());
    EXPECT_FALSE(drawing.getLockGuidesLine());
    EXPECT_EQ(drawing.Index_Unite_Ecran, 7);
    EXPECT_TRUE(drawing.Aucune_Coupe_Symetrique_En_Cours);
    EXPECT_FALSE(drawing.Mode_Cut_View);
    EXPECT_FALSE(drawing.Polys_Cut_Construits);
    EXPECT_TRUE(drawing.Polys_Cut_Prets);
    EXPECT_EQ(drawing.Polys_Cut, nullptr);
    ASSERT_NE(drawing.Display_Grandeurs, nullptr);
    EXPECT_TRUE(drawing.Display_Grandeurs->isEmpty());
    EXPECT_EQ(drawing.Get_Styles(), nullptr);
    EXPECT_TRUE(drawing.Est_Document_Hybride());
    EXPECT_EQ(drawing.Pattern_Refresh, nullptr);
    EXPECT_EQ(drawing.getLinkDoc(), nullptr);
    EXPECT_EQ(drawing.Vue_Outils, nullptr);
    EXPECT_FALSE(drawing.Links_Desactives);
    EXPECT_TRUE(drawing.Sections.isEmpty());
    EXPECT_TRUE(drawing.Titre.isEmpty());
    EXPECT_EQ(drawing.Avoir_Nom_Document(), std::string());
    ASSERT_NE(drawing.Links, nullptr);
    EXPECT_EQ(drawing.Links->Expand_Compact, CDbMarkerShareGlobales::instance()->getExpandCompactLink());
    EXPECT_EQ(drawing.Links->Avec_Alerte, CDbMarkerShareGlobales::instance()->getLinkAvecAlerte());
}

TEST(MarkerContent, BothUndoStacksAreLimitedToAHundredWithoutASetting)
{
    CDbMarkerDrawing drawing;
    ASSERT_NE(drawing.Undo_Stack, nullptr);
    ASSERT_NE(drawing.Undo_Stack_Cut_View, nullptr);
    EXPECT_NE(drawing.Undo_Stack.get(), drawing.Undo_Stack_Cut_View.get());
    EXPECT_EQ(drawing.Undo_Stack->undoLimit(), 100);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 100);
}

// The data window bottom, the scales and the linked-file flags come from the settings
// as they are when the content is built.
TEST(MarkerContent, NewContentTakesItsDefaultsFromTheSettings)
{
    CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
    settings->setFontHeight(20);
    settings->setEchelleX(2.0f);
    settings->setEchelleY(0.5f);
    settings->setExpandCompactLink(!settings->getExpandCompactLink());
    settings->setLinkAvecAlerte(!settings->getLinkAvecAlerte());
    bool const expand = settings->getExpandCompactLink();
    bool const alert = settings->getLinkAvecAlerte();
    {
        CDbMarkerDrawing drawing;
        EXPECT_EQ(drawing.Bas_Data_Window_Initial, 167);
        EXPECT_EQ(drawing.Bas_Data_Window_Courant, 167);
        EXPECT_EQ(Get_Par_Defaut_Coord_Bas_Data_Window(), 167);
        EXPECT_EQ(drawing.Echelle_X, 2.0f);
        EXPECT_EQ(drawing.Echelle_Y, 0.5f);
        EXPECT_EQ(drawing.Links->Expand_Compact, expand);
        EXPECT_EQ(drawing.Links->Avec_Alerte, alert);
    }
    CDbMarkerShareGlobales::Reset_Instance();
    CDbMarkerDrawing drawing;
    EXPECT_EQ(drawing.Bas_Data_Window_Initial, CDbMarkerShareGlobales::instance()->getFontHeight() + 147);
}

TEST(MarkerContent, FabricLookupsOutsideTheTableGiveNone)
{
    CDbMarkerDrawing drawing;
    CDbTissusObject* first = new CDbTissusObject();
    CDbTissusObject* second = new CDbTissusObject();
    drawing.getTissusTable().append(first);
    drawing.getTissusTable().append(second);
    EXPECT_EQ(drawing.Avoir_Tissu(-1), nullptr);
    EXPECT_EQ(drawing.Avoir_Tissu(0), first);
    EXPECT_EQ(drawing.Avoir_Tissu(1), second);
    EXPECT_EQ(drawing.Avoir_Tissu(2), nullptr);
    EXPECT_EQ(drawing.Avoir_Tissu_Courant(), nullptr);
    drawing.Set_Tissu_Courant(2);
    EXPECT_EQ(drawing.Avoir_Tissu_Courant(), second);
    drawing.Set_Tissu_Courant(3);
    EXPECT_EQ(drawing.Avoir_Tissu_Courant(), nullptr);

    // Storing outside the table is ignored.
    CDbTissusObject* other = new CDbTissusObject();
    drawing.set_Tissu(-1, other);
    drawing.set_Tissu(2, other);
    EXPECT_EQ(drawing.Get_Nb_Tissus(), 2);
    EXPECT_EQ(drawing.Avoir_Tissu(1), second);
    drawing.set_Tissu(1, other);
    EXPECT_EQ(drawing.Avoir_Tissu(1), other);
    delete second;
}

TEST(MarkerContent, ADrawingWithAnEmptyStyleTableIsHybrid)
{
    CDbMarkerDrawing drawing;
    drawing.Styles = new CDbStyleObjectTable();
    EXPECT_TRUE(drawing.Est_Document_Hybride());
    drawing.Styles->append(new CDbStyleObject(1));
    EXPECT_FALSE(drawing.Est_Document_Hybride());
}

// The content frees its fabrics, layers, styles, cut polygons, link document and free
// punches, whatever they hold.
TEST(MarkerContent, DestroyingTheContentFreesWhatItOwns)
{
    short err = 0;
    CDbMarkerDrawing* drawing = new CDbMarkerDrawing();
    drawing->getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("Layer #1")));
    CDbTissusObject* fabric = new CDbTissusObject();
    fabric->Layers = CDbMarkerDirectServices::Nouvelle_Liste_De_N_Layers_Tissu(1, &err);
    drawing->getTissusTable().append(fabric);
    drawing->setPrintLayerObjectTable(drawing->getLayerObjectTable());
    drawing->Styles = new CDbStyleObjectTable();
    drawing->Styles->append(new CDbStyleObject(1));
    drawing->Polys_Cut = new QVector<CDbPolygone*>{new CDbPolygone(), new CDbPolygone()};
    drawing->getLinkDoc() = new CDbLinkDocumentObject();
    drawing->Display_Grandeurs->append(new CDbDisplayGrandeurObject());
    drawing->setPlotOptions(CDbGeneralPlotOptions());
    EXPECT_NO_THROW(delete drawing);
}

TEST(DocumentBase, NewBaseHoldsADefaultPrintRecordAndSummary)
{
    CDbDocument document(false);
    EXPECT_FALSE(document.Construction);
    EXPECT_TRUE(document.Est_Nouveau_Document());
    EXPECT_EQ(document.getPlotOptions(), nullptr);
    EXPECT_TRUE(document.getFilePath().isNull());
    EXPECT_TRUE(document.name().isNull());
    ASSERT_NE(document.Impression, nullptr);
    ASSERT_NE(document.Impression->Bloc, nullptr);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(document.Impression->Bloc[i], 0x3F) << i;
    EXPECT_EQ(document.Impression->Echelle, 1.0);
    EXPECT_FALSE(document.Impression->Flag);

    SummaryInfo const* summary = document.summaryInfo();
    EXPECT_EQ(summary->Version, KivApplication::instance()->version());
    EXPECT_EQ(summary->Version_Createur, 0);
    EXPECT_TRUE(summary->Mots_Cles.isNull());
    EXPECT_TRUE(summary->Commentaires.isNull());
    EXPECT_EQ(summary->Date, QDateTime(QDate(1752, 9, 14), QTime()));
    EXPECT_FALSE(SummaryInfo::isValidStamped(summary->Date));
    EXPECT_TRUE(SummaryInfo::isValidStamped(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
}

TEST(DocumentBase, NameIsTheCompleteBaseNameOfThePath)
{
    CDbDocument document(true);
    document.setFilePath(QStringLiteral("/work/markers/spring.v2.mkr"));
    EXPECT_EQ(document.name(), QStringLiteral("spring.v2"));
    document.setFilePath(QString());
    EXPECT_TRUE(document.name().isNull());
}

TEST(DocumentBase, PlotOptionsAreCopiedAndReplaced)
{
    CDbDocument document(true);
    CDbGeneralPlotOptions options;
    options.Taille_Poincon = 40;
    document.setPlotOptions(options);
    CDbGeneralPlotOptions* first = document.getPlotOptions();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &options);
    EXPECT_EQ(first->Taille_Poincon, 40);
    options.Taille_Poincon = 41;
    EXPECT_EQ(first->Taille_Poincon, 40);
    document.setPlotOptions(options);
    EXPECT_EQ(document.getPlotOptions()->Taille_Poincon, 41);
}

TEST(DocumentBase, SummariesAreEqualWhenAllEightFieldsAre)
{
    SummaryInfo a;
    SummaryInfo b;
    EXPECT_TRUE(a == b);
    struct Row
    {
        char const* field;
        void (*change)(SummaryInfo&);
    };
    Row const rows[] = {
        {"version", [](SummaryInfo& s) { s.Version += 1; }},
        {"creator version", [](SummaryInfo& s) { s.Version_Createur = 4800; }},
        {"keywords", [](SummaryInfo& s) { s.Mots_Cles = QStringLiteral("k"); }},
        {"date", [](SummaryInfo& s) { s.Date = QDateTime(QDate(2001, 2, 3), QTime(4, 5)); }},
        {"comments", [](SummaryInfo& s) { s.Commentaires = QStringLiteral("c"); }},
        {"text 3", [](SummaryInfo& s) { s.Texte_3 = QStringLiteral("3"); }},
        {"text 4", [](SummaryInfo& s) { s.Texte_4 = QStringLiteral("4"); }},
        {"text 5", [](SummaryInfo& s) { s.Texte_5 = QStringLiteral("5"); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.field);
        SummaryInfo changed;
        row.change(changed);
        EXPECT_FALSE(changed == a);
        EXPECT_FALSE(a == changed);
    }
}

TEST(MarkerFilterDefaults, StandbyAndPlanViewsShowTheirOwnSection)
{
    MarkerFilter const standby = MarkerFilter::defaultStandbyView();
    MarkerFilter const plan = MarkerFilter::defaultPlanView();
    EXPECT_TRUE(standby.isVisible(0x2));
    EXPECT_FALSE(standby.isVisible(0x1));
    EXPECT_TRUE(standby.isVisible(0x20000 | 0x40000));
    EXPECT_FALSE(standby.isVisible(0x10000));
    EXPECT_TRUE(plan.isVisible(0x1));
    EXPECT_FALSE(plan.isVisible(0x2));
    EXPECT_TRUE(plan.isVisible(0x10000));
    EXPECT_TRUE(plan.visibleSizes().isEmpty());
}

TEST(MarkerDocument, CreatedDocumentHasContentOnlyWhenAsked)
{
    boost::shared_ptr<Document> empty = Document::create(false);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->drawing(), nullptr);
    EXPECT_TRUE(empty->getModifyPolysTable());

    boost::shared_ptr<Document> document = Document::create(true);
    ASSERT_NE(document->drawing(), nullptr);
    EXPECT_EQ(document->drawing()->Get_Nb_Tissus(), 0);
    document->setModifyPolysTable(false);
    EXPECT_FALSE(document->getModifyPolysTable());
    EXPECT_TRUE(Document::msCheckOverlaps);
}
