// The list writers that several records of the marker file share.

#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <QDataStream>
#include <QVector>

#include <cmath>

namespace KivSystem {

// The flag chooses doubles for the coordinates; the list's own writer holds the body.
void CMarkerDirectWriter::writeVectTable(QDataStream& stream, bool flag, CDbVecteursObjectTable* list, short version)
{
    requireWritablePoints(list);
    list->write(stream, version, flag);
}

void CMarkerDirectWriter::requireWritablePoints(CDbVecteursObjectTable const* list)
{
    KIV_ASSERT(list != nullptr);
    // A point its reader would refuse fails the save: the file would never open again.
    // These are the fields the point record's reader checks.
    for (CDbMarkPointObject const& p : list->getPointObjectTable()) {
        if (!Coordonnee_Admise(p.x) || !Coordonnee_Admise(p.y))
            MarkerRecords::refuserEcriture(
                appText("A point at (%1, %2) lies beyond the bound of %3 cm from the origin.")
                    .arg(numberInFull(p.x), numberInFull(p.y), numberInFull(k_Coordonnee_Max)));
        bool const notch = std::isfinite(p.Direction_Notch_X) && std::isfinite(p.Direction_Notch_Y)
            && std::isfinite(p.Valeur_Notch) && std::isfinite(p.Inside_Notch.Reel_1)
            && std::isfinite(p.Inside_Notch.Reel_2) && std::isfinite(p.Inside_Notch.Reel_3);
        if (!notch)
            MarkerRecords::refuserEcriture(appText("The notch of the point at (%1, %2) is not a finite number.")
                                               .arg(numberInFull(p.x), numberInFull(p.y)));
    }
}

void CMarkerDirectWriter::writeLiensTable(QDataStream& stream, CDbMarkerDrawing const* drawing,
                                          CDbLiensObjectTable* links, short version)
{
    KIV_ASSERT(links != nullptr && drawing != nullptr);
    stream << qint16(links->Get_Nb_Liens());
    for (CDbLienObject const& link : links->getLienObjectTable())
        link.write(*drawing, stream, version);
}

void CMarkerDirectWriter::writeTextesTable(QDataStream& stream, t_NIntListe_Indicee<void*>* texts, short version)
{
    KIV_ASSERT(texts != nullptr);
    // The count stands for every entry: a null one would leave the record short of a
    // text, so it is refused before the first byte.
    QVector<CDbTextObject const*> textes;
    for (long i = 0; i < texts->Get_Nb_Elements(); ++i) {
        auto const* texte = static_cast<CDbTextObject const*>((*texts)[i]);
        KIV_ASSERT(texte != nullptr);
        textes.push_back(texte);
    }
    stream << qint16(textes.size());
    for (CDbTextObject const* texte : textes)
        texte->write(stream, version);
}

void CMarkerDirectWriter::writePosCutDownflag(QDataStream& stream, bool flag)
{
    stream << qint16(flag ? 1 : 0);
}

void CMarkerDirectWriter::writeLinkedBlockflag(QDataStream& stream, bool flag)
{
    stream << qint16(flag ? 1 : 0);
}

} // namespace KivSystem
