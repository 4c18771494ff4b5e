#include "Laybook/marker/document/Pieces_Identiques.h"

#include "KivCore/core/Exceptions.h"

#include <QString>
#include <QVector>

namespace KivSystem {

bool Deux_Pieces_Sont_Identiques(QVector<Deux_Pieces> const&, CDbPieceObject*, CDbPieceObject*)
{
    KIV_NOT_BUILT_YET();
}

void Afficher_Avertissement_Taille_Variable(QString, short, e_Type_Alerte_Taille_Variable)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
