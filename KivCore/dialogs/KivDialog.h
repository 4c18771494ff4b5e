#pragma once

// Base of the system's dialogs: numeric text fields are checked by their
// validators before the dialog accepts, and the values of an accepted dialog can
// be shown again the next time it opens (see DialogState).

#include <QDialog>
#include <QPair>
#include <QValidator>

class QLineEdit;

namespace KivSystem {

// Every validator of the system's numeric fields. Besides validating it says
// whether a text is a number, whether it lies in range, and what the range is,
// so that the dialog can tell the user what is wrong.
class KivValidatorBase : public QValidator
{
    Q_OBJECT

public:
    // The lower bound that stands for "greater than zero".
    static constexpr double kTinyNonNull = 1e-11;

    explicit KivValidatorBase(QObject* parent = nullptr) : QValidator(parent) {}

    // first: the text is a number; second: it lies within the range.
    virtual QPair<bool, bool> checkNumber(QString const& text) const = 0;
    // The bounds as the user should read them.
    virtual QPair<QString, QString> rangeTexts() const = 0;
    // An upper bound of 2147483647 means there is none.
    virtual QPair<double, double> rangeValues() const = 0;
};

class KivDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KivDialog(QWidget* parent = nullptr);

    // Shows the values the dialog had when last accepted, and from then on has
    // them remembered again at every acceptance. A dialog that never calls this
    // never saves its state.
    void loadPreviousState();

    // The check of one text against a validator; the message is filled only when
    // the check fails.
    static bool isValidNumber(QString const& text, KivValidatorBase const& validator, QString& message);

public Q_SLOTS:
    // Stays open on an invalid field.
    void accept() override;
    // False when a field is invalid; that field is marked for the user.
    bool validateInputs();
    // Without a validator argument, the field's own validator is used when it is
    // one of ours. Hidden, disabled and unvalidated fields pass.
    bool validateInput(QLineEdit* edit, KivSystem::KivValidatorBase const* validator = nullptr);

protected:
    // The first invalid visible, enabled field with one of our validators, or null;
    // fills the message.
    virtual QLineEdit* doValidateInputs(QString& message);

private Q_SLOTS:
    void onInvalidValueEdited();

private:
    void markInvalid(QLineEdit* edit, QString const& message);

    bool mStateRestored = false;
};

} // namespace KivSystem
