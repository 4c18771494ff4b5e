// A marker the estimating program saved, read back and saved again unchanged, is
// the same bytes: the write-back leaves each placed piece with the centre and the
// rectangle its reader makes of it.
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "bench/nesting/Instance.h"
#include "bench/tallyra/ConversionInstance.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Where two byte arrays first differ, and how many bytes differ; "" when equal.
std::string ecarts(QByteArray const& a, QByteArray const& b)
{
    if (a == b)
        return {};
    int premier = -1;
    int nombre = 0;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            if (premier < 0)
                premier = i;
            ++nombre;
        }
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", " + std::to_string(nombre)
        + " bytes differ, the first at " + std::to_string(premier);
}

// The instances the benchmark turns into markers, laid by the single pass: ours, and
// the shared ones when they are there.
TEST(SavedAgain, AMarkerTheProgramSavedSavesAgainToTheSameBytes)
{
    const QString ici = QStringLiteral(KIV_BANC_INSTANCES);
    const QString partagees = QStringLiteral(KIV_SHARED_INSTANCES);
    const QString fichiers[] = {
        ici + QStringLiteral("/petit.json"),         ici + QStringLiteral("/trousers.json"),
        partagees + QStringLiteral("/dagli.json"),   partagees + QStringLiteral("/jakobs1.json"),
        partagees + QStringLiteral("/shapes0.json"), partagees + QStringLiteral("/fu.json"),
    };
    for (QString const& fichier : fichiers) {
        SCOPED_TRACE(fichier.toStdString());
        if (!QFileInfo::exists(fichier))
            continue;
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        const n_Banc::t_Conversion conversion
            = n_Banc::ConvertirInstance(n_Banc::LireInstance(fichier), dossier.path(), {2, 1.0});
        {
            n_Placeur::ParvexEngine::ReinitialiserGenerateursAleatoires();
            n_Placeur::ParvexEngine moteur(conversion.tache);
            n_Placeur::t_PlacementAutomatique pont(&moteur, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
            ASSERT_TRUE(pont.lireTache() && pont.chargerMarker() && pont.construireEntree());
            ASSERT_TRUE(moteur.start());
            ASSERT_TRUE(pont.ecrireResultat());
            ASSERT_TRUE(pont.sauvegarder());
        }
        const QByteArray estime = TallyraTest::SavedMarker::bytes(conversion.marker);
        const TallyraTest::SavedMarker::Reloaded relu = TallyraTest::SavedMarker::reload(conversion.marker);
        ASSERT_TRUE(relu.document);
        const QString encore = dossier.filePath(QStringLiteral("encore.kmk"));
        ASSERT_TRUE(relu.document->save(encore, 0));
        EXPECT_EQ(ecarts(estime, TallyraTest::SavedMarker::bytes(encore)), "");
    }
}

} // namespace
