#pragma once

// The progress dialog of the estimating program. It owns the bridge between the
// marker and the nesting engine, starts the search on the worker thread, polls
// the engine once a second (time left by processor time, efficiency reached),
// and stops, writes back and saves on request: the Stop button, the Esc key, or
// a "close_all" message from another instance. The end of the worker thread ends
// the event loop. The bridge is built on this thread before the loop: the building
// lets the events in every tenth of a second, so that a request made then ends it
// (the job then saves nothing).

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <ctime>
#include <memory>

class QKeyEvent;
class QTimer;
class Ui_AutomaticMarker;

namespace n_Placeur {

class CMarkerThread;
class ParvexEngine;
class t_PlacementAutomatique;

// Numbers of the progress texts (sMessageResource).
enum e_ChainesBarreProgression {
    e_DemarrageNestora = 1,
    e_ArretNestora = 2,
    e_EfficaciteCombinee = 3,
    e_EfficaciteAtteinte = 4,
    e_TempsRestant = 5,
    e_Heures = 6,
    e_Minutes = 7,
    e_Secondes = 8
};

class AutomaticMarkerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AutomaticMarkerDialog(QWidget* parent = nullptr);
    ~AutomaticMarkerDialog() override;

    // Builds the bridge for the engine's job and starts the search and the
    // polling. False when the job cannot be run, or was stopped while the bridge
    // was built: nothing is started then.
    bool startPlace(ParvexEngine* moteur);

    // The progress text of the number, translated; "" for any other number.
    static QString sMessageResource(e_ChainesBarreProgression numero);

    // The time text for whole seconds left: hours and minutes from an hour on,
    // minutes and seconds below.
    static QString texteTempsRestant(unsigned long secondes);
    // The efficiency text for the engine's best efficiency (a fraction): in
    // percent, halved on a folded fabric, "Combined" when the job has sections.
    static QString texteEfficacite(double efficacite, bool plie, bool avecSections);

    t_PlacementAutomatique* placement() const { return mPlacement.get(); }

Q_SIGNALS:
    void stop();

public Q_SLOTS:
    void on_pushButtonStop_clicked();
    void processOneThing();
    void onThreadStart();
    void onThreadFinished();
    void changeMessage(QString message);
    void on_recvProcessMsg(QString msg);

protected:
    // Esc acts as the Stop button and never rejects the dialog; other keys get the
    // plain widget handling.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The Stop button's work: the stopping text, then stop, write back and save;
    // while the bridge is built, the engine's stop alone, which ends the building.
    void arreter();
    // The engine's ear while the bridge is built on this thread: lets the pending
    // events in, at most every tenth of a second.
    void ecouterPendantPreparation();

    std::unique_ptr<t_PlacementAutomatique> mPlacement;
    std::unique_ptr<QTimer> mTimer;
    // Processor ticks at construction, then at the start of the worker thread.
    std::clock_t mDebut = 0;
    ParvexEngine* mMoteur = nullptr;
    // The engine while the bridge is being built, null otherwise.
    ParvexEngine* mMoteurEnPreparation = nullptr;
    QElapsedTimer mDerniereEcoute;
    CMarkerThread* mThread = nullptr;
    bool mIntervalleFixe = false;
    bool mFermetureTraitee = false;
    // The engine's time limits summed when the range was set.
    double mTempsTotal = 0.0;
    std::unique_ptr<Ui_AutomaticMarker> ui;
};

} // namespace n_Placeur
