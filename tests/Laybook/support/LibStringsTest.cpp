/*
 * Checks the text tables of the support library and the lookup that reads them. A shared list
 * names each table with its expected size and the indices where blanks are allowed, and one test
 * sweeps all entries against it. A second test pins chosen entries word for word, since the sweep
 * sees only sizes and blanks. The last two exercise LIB_Avoir_Texte, first with a marking
 * translator installed for a few calls, then at and beyond the ends of a table.
 */
#include "Laybook/support/LibStrings.h"

#include "KivCore/core/Exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <set>

namespace {

struct Table
{
    char const* nom;
    // Points at the table itself, so the sweep reads its contents when the test runs, not when
    // this list is built.
    std::vector<QString> const* textes;
    std::size_t taille;
    // Entries that legitimately start or end with blanks (the single spaces among them).
    std::set<std::size_t> blancs;
    // Indices holding exactly one space. They must be listed in blancs too, because " " differs
    // from its trimmed form and would fail the last check of the sweep.
    std::set<std::size_t> espacesSeuls;
};

std::vector<Table> const& tables()
{
    static std::vector<Table> const t = {
        {"strImprimeStrings", &strImprimeStrings, 40, {0, 20}, {0, 20}},
        {"strUtilStrings", &strUtilStrings, 62, {0, 6, 7, 8, 9}, {0, 6, 7, 8, 9}},
        {"strTraceStrings", &strTraceStrings, 22, {0, 9, 16}, {0}},
        {"strCNouveauDepart", &strCNouveauDepart, 4, {0}, {0}},
        {"strCMessageCourt", &strCMessageCourt, 114,
         {0, 1, 2, 3, 4, 5, 6, 7, 27, 46, 50, 58, 73, 77, 79, 81, 88},
         {0, 1, 2, 3, 4, 5, 6, 7, 73, 77, 79, 81, 88}},
        {"strMADialogue", &strMADialogue, 7, {0}, {0}},
        {"strCFatal", &strCFatal, 57, {0}, {0}},
    };
    return t;
}

// Answers every text of the "QCoreApplication" context with a marked copy.
class TraducteurMarque : public QTranslator
{
public:
    QString translate(char const* context, char const* sourceText, char const* /*disambiguation*/,
                      int /*n*/) const override
    {
        // A null string tells Qt that this translator has no answer, so texts of other contexts
        // keep their usual lookup.
        if (QByteArray(context) != "QCoreApplication")
            return QString();
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
    // A QTranslator with no file loaded reports itself empty; this one loads none but does have
    // answers to give.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(LibStrings, SizesAndBlankEntries)
{
    for (auto const& t : tables()) {
        SCOPED_TRACE(t.nom);
        // Fatal on purpose: with a shorter table the loop below would index past its end.
        ASSERT_EQ(t.textes->size(), t.taille);
        for (std::size_t i = 0; i < t.taille; ++i) {
            SCOPED_TRACE(i);
            QString const& texte = (*t.textes)[i];
            EXPECT_FALSE(texte.isEmpty());
            if (t.espacesSeuls.count(i)) {
                EXPECT_EQ(texte, QStringLiteral(" "));
            } else {
                // An entry such as "One Way " may keep its outer blank but must still hold some
                // visible text.
                EXPECT_NE(texte.trimmed(), QString());
            }
            if (!t.blancs.count(i)) {
                EXPECT_EQ(texte, texte.trimmed());
            }
        }
    }
}

TEST(LibStrings, EntriesThatAreEasyToBreak)
{
    struct Cas
    {
        std::vector<QString> const* table;
        std::size_t index;
        QString texte;
    };
    Cas const cas[] = {
        {&strImprimeStrings, 1, "File Name:"},
        {&strImprimeStrings, 15, "Perimeter"},
        {&strImprimeStrings, 30, "Size"},
        {&strImprimeStrings, 39, "Size/Quantity:"},
        {&strUtilStrings, 1, "Nameless"},
        {&strUtilStrings, 16, "Lock &Guidelines"},
        {&strUtilStrings, 33, QStringLiteral("Press ") + QChar(0x0011) + QStringLiteral(". to Cancel.")},
        {&strUtilStrings, 61, "Cannot scale, one or more resulting pieces are not polygons."},
        {&strTraceStrings, 9, "    Size    Name          "},
        {&strTraceStrings, 16, "One Way "},
        {&strTraceStrings, 21, "Message:"},
        {&strCNouveauDepart, 3, "Start cutting point is in the middle of a common line."},
        {&strCMessageCourt, 8, "Now importing."},
        {&strCMessageCourt, 27, "Print driver not found, \nplease select a printer with the chooser. "},
        {&strCMessageCourt, 39, "This function is not implemented for folded pieces."},
        {&strCMessageCourt, 40, "The operation was unsuccessful."},
        {&strCMessageCourt, 46, "Cannot apply symmetry. "},
        {&strCMessageCourt, 50, "Cannot fold this piece correctly. "},
        {&strCMessageCourt, 58, "Selection is already blocked. "},
        {&strCMessageCourt, 102, "This function is not implemented for linked block."},
        {&strCMessageCourt, 113, "Cannot export. One or more piece names are repeating."},
        {&strMADialogue, 2, "Stop..."},
        {&strMADialogue, 6, "By Reference"},
        {&strCFatal, 1, "File New - Error."},
        {&strCFatal, 56, "Unexpected error in Marker by reference."},
    };
    for (auto const& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        // A bad index ends the whole test here, before the next line can read outside the vector.
        ASSERT_LT(c.index, c.table->size());
        EXPECT_EQ((*c.table)[c.index], c.texte);
    }
}

TEST(LibStrings, LookupTranslatesAtThePointOfUse)
{
    EXPECT_EQ(LIB_Avoir_Texte(strUtilStrings, 1), QStringLiteral("Nameless"));

    TraducteurMarque traducteur;
    QCoreApplication::installTranslator(&traducteur);
    // Results are captured while the translator is installed and compared after its removal, so it
    // is active for these three reads only.
    QString const traduit = LIB_Avoir_Texte(strUtilStrings, 1);
    QString const traduitControle = LIB_Avoir_Texte(strUtilStrings, 33);
    // Read directly, without the lookup: the table must keep the source text even while a
    // translator is active.
    QString const stocke = strUtilStrings[1];
    QCoreApplication::removeTranslator(&traducteur);

    EXPECT_EQ(traduit, QStringLiteral("<Nameless>"));
    EXPECT_EQ(traduitControle, QStringLiteral("<Press ") + QChar(0x0011) + QStringLiteral(". to Cancel.>"));
    EXPECT_EQ(stocke, QStringLiteral("Nameless"));
}

TEST(LibStrings, LookupOutsideTheTableIsRefused)
{
    // The table has 4 entries: 3 is the last valid index, 4 the first one past the end, and a
    // negative index must raise as well.
    EXPECT_EQ(LIB_Avoir_Texte(strCNouveauDepart, 3), strCNouveauDepart[3]);
    EXPECT_THROW(LIB_Avoir_Texte(strCNouveauDepart, 4), KivSystem::AssertionError);
    EXPECT_THROW(LIB_Avoir_Texte(strCNouveauDepart, -1), KivSystem::AssertionError);
}
