/*
 * Shows the progress of one nesting job and turns every request to end it into a single stop path.
 * startPlace builds the bridge on the calling thread, pumping events meanwhile, then launches the
 * search and a timer. Each tick reads the engine and turns elapsed processor time into a bar
 * position and texts. The Stop button, Esc and the closing message all reach arreter(), which
 * picks the bridge or the engine under preparation. The worker's started signal resets the clock
 * base that the ticks use, and its finished signal leaves the event loop.
 */
#include "estimator/tallyra/AutomaticMarkerDialog.h"

#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/support/HorlogeProcesseur.h"

#include "ui_AutomaticMarkerDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <exception>
#include <functional>
#include <numeric>
#include <utility>

// The library is static: its resources reach the program only when named.
static void initialiserRessourcesTallyra()
{
    // Q_INIT_RESOURCE declares an external function, so it must be used outside any namespace;
    // inside n_Placeur it would not link.
    Q_INIT_RESOURCE(Tallyra);
}

namespace n_Placeur {

namespace {

constexpr int kIntervallePollMs = 1000;
constexpr double kTicksParSeconde = 1000000.0;
// How often the bridge's preparation lets the events in: a stop is heard well within
// a second, and a preparation of many small pieces does not spend its time there.
constexpr qint64 kIntervalleEcouteMs = 100;

// The engine lets the dialog's events in while the bridge is built, and no longer.
class t_EcoutePreparation
{
public:
    t_EcoutePreparation(ParvexEngine* moteur_, ParvexEngine*& enPreparation_, std::function<void()> ecoute)
        : moteur(moteur_), enPreparation(enPreparation_)
    {
        // Writes through a reference to the dialog's own member, so arreter() can reach the engine
        // while the bridge is still under construction.
        enPreparation = moteur;
        if (moteur)
            moteur->fixerEcoute(std::move(ecoute));
    }
    t_EcoutePreparation(t_EcoutePreparation const&) = delete;
    t_EcoutePreparation& operator=(t_EcoutePreparation const&) = delete;
    ~t_EcoutePreparation()
    {
        // Runs on an exception too. The callback captures the dialog, so the engine must not keep
        // it beyond this scope.
        if (moteur)
            moteur->fixerEcoute({});
        enPreparation = nullptr;
    }

private:
    ParvexEngine* moteur;
    ParvexEngine*& enPreparation;
};

} // namespace

AutomaticMarkerDialog::AutomaticMarkerDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_AutomaticMarker>())
{
    initialiserRessourcesTallyra();
    setWindowFlags(Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setWindowTitle(tr("Tallyra"));
    mDebut = KivSystem::Lire_Horloge_Processeur();
}

// The form goes first, then the timer, then the bridge, whose destruction stops
// the engine, writes the placement back and saves when that has not happened.
AutomaticMarkerDialog::~AutomaticMarkerDialog()
{
    ui.reset();
    mTimer.reset();
    mPlacement.reset();
}

QString AutomaticMarkerDialog::sMessageResource(e_ChainesBarreProgression numero)
{
    // Without a default label, a compiler can warn when a new enumerator has no text here.
    switch (numero) {
    case e_DemarrageNestora:
        return tr("Starting Nestora");
    case e_ArretNestora:
        return tr("Stopping Nestora");
    case e_EfficaciteCombinee:
        return tr("Combined Efficiency");
    case e_EfficaciteAtteinte:
        return tr("Achieved Efficiency");
    case e_TempsRestant:
        return tr("Time Remaining");
    case e_Heures:
        return tr("Hr");
    case e_Minutes:
        return tr("Min");
    case e_Secondes:
        return tr("Sec");
    }
    return QString();
}

QString AutomaticMarkerDialog::texteTempsRestant(unsigned long secondes)
{
    const QString etiquette = sMessageResource(e_TempsRestant) + QStringLiteral(": ");
    const QString uniteHeures = QLatin1Char(' ') + sMessageResource(e_Heures) + QLatin1Char(' ');
    const QString uniteMinutes = QLatin1Char(' ') + sMessageResource(e_Minutes) + QLatin1Char(' ');
    const QString uniteSecondes = QLatin1Char(' ') + sMessageResource(e_Secondes) + QStringLiteral("\t\t");
    const unsigned long heures = secondes / 3600;
    const unsigned long minutes = (secondes % 3600) / 60;
    const unsigned long reste = secondes % 60;
    // 3725 seconds give 1 hour and 2 minutes, the last 5 seconds being dropped; 125 seconds give 2
    // minutes and 5 seconds.
    if (heures > 0)
        return etiquette + QString::number(heures) + uniteHeures + QString::number(minutes) + uniteMinutes;
    return etiquette + QString::number(minutes) + uniteMinutes + QString::number(reste) + uniteSecondes;
}

QString AutomaticMarkerDialog::texteEfficacite(double efficacite, bool plie, bool avecSections)
{
    // A folded fabric's placed area lies on two layers of cloth.
    const double pourcent = efficacite * (plie ? 50.0 : 100.0);
    // Six significant digits: 0.876543219 shows as 87.6543%, or 43.8272% when folded.
    return sMessageResource(avecSections ? e_EfficaciteCombinee : e_EfficaciteAtteinte) + QStringLiteral(": ")
        + QString::number(pourcent, 'g', 6) + QLatin1Char('%');
}

bool AutomaticMarkerDialog::startPlace(ParvexEngine* moteur)
{
    // An earlier bridge is destroyed before the engine and thread pointers borrowed from it are
    // cleared.
    mPlacement.reset();
    mMoteur = nullptr;
    mThread = nullptr;
    try {
        // mPlacement stays null until the constructor returns, so a stop heard meanwhile has to go
        // through mMoteurEnPreparation.
        const t_EcoutePreparation ecoute(moteur, mMoteurEnPreparation, [this]() { ecouterPendantPreparation(); });
        mPlacement = std::make_unique<t_PlacementAutomatique>(moteur);
    } catch (...) {
        KivSystem::DefaultLogger(2) << "The job" << (moteur ? KivSystem::cite(moteur->avoirCheminTache()) : QString())
                                    << "could not be prepared:" << KivSystem::caughtExceptionText();
        mPlacement.reset();
        return false;
    }
    mMoteur = mPlacement->moteur();
    mThread = mPlacement->thread();
    // construireEntree catches its own failures and stops, so a bridge can exist without a job to
    // run; a missing engine or thread tells that here.
    if (!mMoteur || !mThread)
        return false;

    // Connected before placer(), so neither signal can be missed. The worker emits them, and Qt
    // queues the slots onto the dialog's thread.
    connect(mThread, &QThread::started, this, &AutomaticMarkerDialog::onThreadStart);
    connect(mThread, &QThread::finished, this, &AutomaticMarkerDialog::onThreadFinished);
    mIntervalleFixe = false;
    mPlacement->placer();

    mTimer = std::make_unique<QTimer>();
    connect(mTimer.get(), &QTimer::timeout, this, &AutomaticMarkerDialog::processOneThing);
    mTimer->setInterval(kIntervallePollMs);
    mTimer->start();
    return true;
}

void AutomaticMarkerDialog::ecouterPendantPreparation()
{
    // The timer is invalid until first started, so the first call pumps at once. With calls at 0,
    // 40 and 110 ms, the one at 40 is skipped.
    if (mDerniereEcoute.isValid() && mDerniereEcoute.elapsed() < kIntervalleEcouteMs)
        return;
    mDerniereEcoute.start();
    QCoreApplication::processEvents();
}

void AutomaticMarkerDialog::onThreadStart()
{
    // Restarts the count so that processor time spent preparing the job is not taken off the
    // search's limits.
    mDebut = KivSystem::Lire_Horloge_Processeur();
    ui->progressBar->setValue(0);
}

void AutomaticMarkerDialog::onThreadFinished()
{
    accept();
    mIntervalleFixe = false;
    QCoreApplication::exit(0);
}

void AutomaticMarkerDialog::processOneThing()
{
    // Exceptions must not pass through Qt's event loop; a failed tick is logged and the next one
    // tries again.
    try {
        const QString arret = sMessageResource(e_ArretNestora) + QStringLiteral("...");
        const bool avecSections = mPlacement && mPlacement->configuration().sectionsSeparees;

        if (!mMoteur || !mMoteur->estEnCours())
            return;
        // Done at the first tick that finds the engine running. Limits of 60 and 30 give a range
        // of 0 to 90; after 20.5 seconds the bar stands at 20 and the text says 1 minute 9
        // seconds.
        if (!mIntervalleFixe) {
            const std::vector<double> limites = mMoteur->avoirTempsLimites();
            mTempsTotal = std::accumulate(limites.begin(), limites.end(), 0.0);
            ui->progressBar->setRange(0, int(mTempsTotal));
            mIntervalleFixe = true;
        }
        const double ecoule = double(KivSystem::Lire_Horloge_Processeur() - mDebut) / kTicksParSeconde;
        ui->progressBar->setValue(int(ecoule));

        const double restant = mTempsTotal - ecoule;
        // The sign is tested first because converting a negative double to unsigned is undefined.
        // A remainder such as 0.7 truncates to zero and gets the stopping text.
        if (restant <= 0.0 || static_cast<unsigned long>(restant) == 0) {
            changeMessage(arret);
            return;
        }
        KivSystem::CDbMarkerDrawing* dessin = mPlacement ? mPlacement->dessin() : nullptr;
        KivSystem::CDbTissusObject* tissu = dessin ? dessin->Avoir_Tissu_Courant() : nullptr;
        if (!tissu)
            return;
        const bool plie = tissu->Mode_Pli != 0;
        const double efficacite = mMoteur->avoirEfficaciteCourante();
        // Must come before the efficiency is set, since changeMessage clears that label; a
        // negligible efficiency therefore leaves it blank.
        changeMessage(texteTempsRestant(static_cast<unsigned long>(restant)));
        if (efficacite * (plie ? 50.0 : 100.0) > k_presqueRien)
            ui->labelMessageEff->setText(texteEfficacite(efficacite, plie, avecSections));
    } catch (...) {
        KivSystem::DefaultLogger(2) << "Progress could not be shown:" << KivSystem::caughtExceptionText();
    }
}

void AutomaticMarkerDialog::changeMessage(QString message)
{
    // Job placement type 2 runs without a time text.
    if (mPlacement && mPlacement->donneesTache().placementType == 2)
        ui->labelMessage->setText(QString());
    else
        ui->labelMessage->setText(message);
    ui->labelMessageEff->clear();
}

void AutomaticMarkerDialog::arreter()
{
    changeMessage(sMessageResource(e_ArretNestora) + QStringLiteral("..."));
    // With neither pointer set, no job is held or being built, and the dialog just closes.
    if (mPlacement)
        mPlacement->stop();
    else if (mMoteurEnPreparation)
        mMoteurEnPreparation->stop();
    accept();
}

void AutomaticMarkerDialog::on_pushButtonStop_clicked()
{
    try {
        arreter();
    } catch (...) {
        KivSystem::DefaultLogger(2) << "Stopping the job failed:" << KivSystem::caughtExceptionText();
    }
}

void AutomaticMarkerDialog::on_recvProcessMsg(QString msg)
{
    // Only the prefix counts, so text after it is accepted. The flag is set before stopping, so a
    // repeated message does nothing, even one arriving during the stop.
    if (!msg.startsWith(QLatin1String("close_all")) || mFermetureTraitee)
        return;
    mFermetureTraitee = true;
    on_pushButtonStop_clicked();
}

void AutomaticMarkerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        on_pushButtonStop_clicked();
        return;
    }
    // Bypasses QDialog's handler, which would reject on Esc and click the default button on Enter.
    QWidget::keyPressEvent(event);
}

} // namespace n_Placeur
