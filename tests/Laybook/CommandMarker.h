#pragma once

// A marker for command tests: one style of one size ordering four garments, one
// 10 x 4 piece, one fabric layer 100 wide, groups placed by hand; the drawing is
// settled for saving and handed to a document, whose undo stack the commands use.
// Message boxes are answered and their texts kept, beeps counted.

#include "KivCore/app/Beep.h"
#include "KivCore/app/ModalHook.h"
#include "Laybook/marker/document/Document.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

namespace LaybookTest {

class CommandMarker
{
public:
    CommandMarker()
    {
        KivSystem::Document::msCheckOverlaps = true;
        KivSystem::setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
            return int(QMessageBox::Ok);
        });
        previousBeep = KivSystem::setBeepHook([this] { ++beeps; });
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("38"), {4}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
    }
    ~CommandMarker()
    {
        document.reset();
        KivSystem::setModalHook(KivSystem::ModalHook());
        KivSystem::setBeepHook(previousBeep);
    }
    CommandMarker(CommandMarker const&) = delete;
    CommandMarker& operator=(CommandMarker const&) = delete;

    // The piece's rectangle at (x, y).
    KivSystem::CDbGrPolysObject* place(double x, double y, bool selected = false, short section = 1)
    {
        return m.place(1, 1, piece, 1, placedAt(x, y, selected, section));
    }
    KivSystem::CDbTissusObject* fabric() const { return m.fabric(1); }
    KivSystem::CDbLayerTissuObject* layer() const { return m.layer(1, 1); }

    // Settles the marker and hands it to a new document.
    void open()
    {
        settleForSaving(m);
        document = m.handOver();
        stack = document->undoStack();
    }

    ScopedTextMetrics metrics;
    MarkerFixture m;
    short style = 0;
    KivSystem::CDbPieceObject* piece = nullptr;
    boost::shared_ptr<KivSystem::Document> document;
    QUndoStack* stack = nullptr;
    QStringList shown;
    int beeps = 0;
    KivSystem::BeepHook previousBeep;
};

// Fills every level above the outline with a copy of it, marked as a blocking, so that
// a command needing a free level finds none.
inline void takeEveryLevel(KivSystem::CDbPolygone* p)
{
    for (short level = 1; level <= 3; ++level) {
        KivSystem::CDbVecteursObjectTable* copy = nullptr;
        KivSystem::Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &copy);
        p->Remplace_Contour(level, copy);
        p->Sorte_liste_vect_poly[level] = 1;
    }
    p->Index_Transfo = 3;
}

} // namespace LaybookTest
