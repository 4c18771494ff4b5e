#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"

#include <QCoreApplication>
#include <QString>
#include <QTextCodec>
#include <vector>

namespace KivSystem {

namespace {

// One block name: its translation key and the key as text, decoded once from the
// code page its bytes are in (plain ASCII keys need no code page).
struct Nom_Block
{
    QByteArray Cle;
    QString Decodee;
};

std::vector<Nom_Block> Decoder(std::vector<std::pair<QByteArray, char const*>> const& cles)
{
    std::vector<Nom_Block> noms;
    for (auto const& cle : cles) {
        QString decodee;
        if (cle.second != nullptr) {
            if (QTextCodec* codec = QTextCodec::codecForName(cle.second))
                decodee = codec->toUnicode(cle.first);
        } else {
            decodee = QString::fromLatin1(cle.first);
        }
        noms.push_back(Nom_Block{cle.first, decodee});
    }
    return noms;
}

std::vector<Nom_Block> const& Noms_Styles_Block()
{
    static std::vector<Nom_Block> const noms = Decoder({
        {"Modell blocken", nullptr},
        {"Block Style", nullptr},
        {QByteArray::fromHex("AF53A977B4DAA6A1"), "Big5"},
        {QByteArray::fromHex("BAEDB7CF20BDBAC5B8C0CF"), "EUC-KR"},
        {"Estilo 'block'", nullptr},
        {"Style Block", nullptr},
        {"Fermare Stile", nullptr},
        {QByteArray::fromHex("8375838D8362834E8358835E8343838B"), "Shift_JIS"},
        {"Estilo de margens", nullptr},
        {QByteArray::fromHex("D0E9CEBBBFEECABD"), "GB2312"},
        {QByteArray::fromHex("BAC5E7CDA1E1BABA"), "TIS-620"},
    });
    return noms;
}

std::vector<Nom_Block> const& Noms_Tissus_Block()
{
    static std::vector<Nom_Block> const noms = Decoder({
        {"Stoff blocken", nullptr},
        {"Block Fabric", nullptr},
        {QByteArray::fromHex("AF53A977"), "Big5"},
        {QByteArray::fromHex("BAEDB7CF20BFF8B4DC"), "EUC-KR"},
        {"Tela 'block'", nullptr},
        {"Tissu Block", nullptr},
        {"Fermare tessuto", nullptr},
        {QByteArray::fromHex("8375838D8362834E"), "Shift_JIS"},
        {"Tecido de margens", nullptr},
        {QByteArray::fromHex("D0E9CEBBB2BCC1CF"), "GB2312"},
        {QByteArray::fromHex("BAC5E7CDA1BCE9D2"), "TIS-620"},
    });
    return noms;
}

bool Est_Un_Des_Noms(QString const& name, std::vector<Nom_Block> const& noms)
{
    for (Nom_Block const& nom : noms) {
        // The translations are looked up by the key's own bytes.
        if (name == QCoreApplication::translate("QCoreApplication", nom.Cle.constData()))
            return true;
        if (!nom.Decodee.isEmpty() && name == nom.Decodee)
            return true;
    }
    return false;
}

} // namespace

bool Est_Un_Nom_Style_Bloc(QString name)
{
    return Est_Un_Des_Noms(name, Noms_Styles_Block());
}

bool Est_Un_Nom_Tissu_Block(QString name)
{
    return Est_Un_Des_Noms(name, Noms_Tissus_Block());
}

void Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(CDbTissusObject*, t_1_Based)
{
    KIV_NOT_BUILT_YET();
}

void Eliminer_Un_Sens_Style(CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Retirer_Un_Layer_Dans_Le_Sens_Tissu(CDbMarkerDrawing* drawing, short layer)
{
    KIV_ASSERT(drawing != nullptr);
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr || !fabric->Sens_Unique || fabric->Sens_Styles == nullptr)
            continue;
        for (CDbSensStyleObject* style : fabric->Sens_Styles->Styles) {
            if (style == nullptr)
                continue;
            for (CDbSensGrandeurObject* size : style->Grandeurs) {
                if (size == nullptr)
                    continue;
                if (layer <= 0)
                    KIV_FAIL("Invalid index.");
                // A size record that never reached this layer has nothing to lose.
                if (layer > size->Layers.size())
                    continue;
                CDbSensVetementObject* entry = size->Layers.at(layer - 1);
                size->Layers.remove(layer - 1);
                Detruire_Sens_Vetement_Hdl(&entry);
            }
        }
    }
}

void Update_Tissus_Sens_Vetement(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(CDbMarkerDrawing*, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Nettoyer_Listes_Display_CD_Layer_Pour_Styles_Disparus(CDbMarkerDrawing*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(CDbMarkerDrawing*, CDbPieceObject*, QString, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(CDbMarkerDrawing*, CDbTissusObject*, CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

void Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(CDbMarkerDrawing*, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Un_Tissu_Block(CDbTissusObject* fabric, short* error)
{
    *error = 0;
    if (fabric == nullptr) {
        *error = 3015;
        return false;
    }
    return Est_Un_Nom_Tissu_Block(fabric->Nom);
}

bool Style_Block_Existe_Dans_Document(CDbMarkerDrawing*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Genere_Un_Style_Block_Fusion(CDbMarkerDrawing*, short, QString, short*, CDbStyleObject**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
