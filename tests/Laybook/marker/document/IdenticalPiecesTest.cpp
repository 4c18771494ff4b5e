// Whether two marker pieces count as the same piece, and the warning box of the
// cutting preparation.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/Pieces_Identiques.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

TEST(IdenticalPieces, ComparisonTextsDecideAloneElseThePairsInOrder)
{
    MarkerFixture m;
    short const style = m.addStyle(QStringLiteral("S"), {{1, "M", {1}}});
    CDbPieceObject* a = m.addPiece(1, style, 10.0, 10.0);
    CDbPieceObject* b = m.addPiece(1, style, 12.0, 10.0);
    CDbPieceObject* c = m.addPiece(1, style, 14.0, 10.0);
    QVector<Deux_Pieces> const ab = {Deux_Pieces{c, a, nullptr, 0.0}, Deux_Pieces{a, b, nullptr, 0.0}};
    QVector<Deux_Pieces> const ba = {Deux_Pieces{b, a, nullptr, 0.0}};
    struct Row
    {
        char const* what;
        QString textA;
        QString textB;
        QVector<Deux_Pieces> pairs;
        bool identical;
    };
    Row const rows[] = {
        {"same texts, no pair", "Sleeve", "Sleeve", {}, true},
        {"different texts, paired", "Sleeve", "Front", ab, false},
        // Exact comparison: case counts.
        {"texts differing in case", "Sleeve", "sleeve", {}, false},
        {"one text empty, paired", "Sleeve", "", ab, true},
        {"no texts, paired the other way", "", "", ba, false},
        {"no texts, no pair", "", "", {}, false},
    };
    for (Row const& row : rows) {
        a->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Comparaison, row.textA);
        b->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Comparaison, row.textB);
        EXPECT_EQ(Deux_Pieces_Sont_Identiques(row.pairs, a, b), row.identical) << row.what;
    }
    EXPECT_THROW(Deux_Pieces_Sont_Identiques(ab, a, nullptr), AssertionError);
    EXPECT_THROW(Deux_Pieces_Sont_Identiques(ab, nullptr, b), AssertionError);
}

TEST(IdenticalPieces, TheWarningIsAnOkBoxWithABlankTitle)
{
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    int shown = 0;
    ModalHook const previous = setModalHook([&](QDialog& dialog) {
        ++shown;
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box != nullptr) {
            text = box->text();
            title = box->windowTitle();
            buttons = box->standardButtons();
            byDefault = box->standardButton(box->defaultButton());
        }
        return int(QMessageBox::Ok);
    });
    Afficher_Avertissement_Taille_Variable(QStringLiteral("Pieces changed"), 10002, e_Type_Alerte_Taille_Variable(2));
    setModalHook(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, QStringLiteral("Pieces changed"));
    EXPECT_EQ(title, QStringLiteral(" "));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(byDefault, QMessageBox::Ok);
}
