#pragma once

// The item delegate of list and table views that show measures. A program can
// replace the class made by create() by registering its own factory.

#include "KivCore/units/KivLocale.h"

#include <QStyledItemDelegate>

#include <boost/function.hpp>

namespace KivSystem {

class KivItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    typedef boost::function<KivItemDelegate*(QObject*)> Factory;

    explicit KivItemDelegate(QObject* parent = nullptr);
    ~KivItemDelegate() override;

    // How measures are shown (the format options of the locale of measures).
    virtual void setDisplayOptions(KivLocale::Options options) = 0;

    // A new delegate for the parent: the registered factory's, or the default one.
    static KivItemDelegate* create(QObject* parent);
    // Replaces the factory for the rest of the process; an empty function brings
    // the default delegate back.
    static void registerImplementation(Factory factory);

private:
    class DefaultImplementation;
};

} // namespace KivSystem
