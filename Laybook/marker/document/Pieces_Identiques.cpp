/*
 * Decides whether two pieces count as the same, by their comparison strings or else by a list of
 * recorded pairs, and separately shows a warning text in a modal box.
 */
#include "Laybook/marker/document/Pieces_Identiques.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/marker/pieces/PieceObject.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QVector>

namespace KivSystem {

bool Deux_Pieces_Sont_Identiques(QVector<Deux_Pieces> const& pairs, CDbPieceObject* a, CDbPieceObject* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    QString const nameA = a->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Comparaison);
    QString const nameB = b->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Comparaison);
    // Two non-empty strings settle the answer alone: "A" against "B" gives false even if the pair
    // is recorded. One empty string is enough to fall through to the list.
    if (!nameA.isEmpty() && !nameB.isEmpty())
        return nameA == nameB;
    // A pair is recorded one way round: (b, a) does not stand for (a, b).
    for (Deux_Pieces const& pair : pairs) {
        // Compares addresses, not contents, so a copy of a recorded piece does not match.
        if (pair.Premiere == a && pair.Seconde == b)
            return true;
    }
    // A piece without a comparison string is not even identical to itself unless that pair is
    // recorded.
    return false;
}

void Afficher_Avertissement_Taille_Variable(QString text, short, e_Type_Alerte_Taille_Variable)
{
    // Without widgets there is nobody to show the box to.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // Under a plain QApplication this cast gives null, and the box opens without a parent.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    QWidget* const parent = application != nullptr ? application->mainWindow() : nullptr;
    QMessageBox box(parent);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowTitle(QStringLiteral(" "));
    execModal(box);
}

} // namespace KivSystem
