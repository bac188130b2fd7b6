/*
 * Sends exceptions that escape event delivery, and Qt warnings and worse, to the exception log.
 * LoggingApplication::notify runs each delivery through DeliverLogged, which catches everything,
 * hands it to ReportUnhandled and reports the event as not handled. InstallQtMessageLog keeps the
 * replaced handler in a function-local static, so LogQtMessage can pass every message on to it
 * after logging.
 */
#include "application.h"

#include <exception>

#include "app/services/exception_log.h"

namespace app {

void ReportUnhandled(std::exception_ptr error) {
    if (!error) {
        return;
    }
    try {
        // Rethrowing is the only way to reach the object behind an exception_ptr; exceptions not
        // derived from std::exception get a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log(QString::fromUtf8(e.what()));
    } catch (...) {
        Log(QStringLiteral("unknown exception"));
    }
}

bool DeliverLogged(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        ReportUnhandled(std::current_exception());
    }
    return false;
}

namespace {

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        const char* category = context.category ? context.category : "default";
        Log(QStringLiteral("Qt %1: %2").arg(QString::fromUtf8(category), message));
    }
    if (QtMessageHandler previous = PreviousHandler()) {
        previous(type, context, message);
    }
}

}  // namespace

QtMessageHandler InstallQtMessageLog() {
    QtMessageHandler previous = qInstallMessageHandler(LogQtMessage);
    PreviousHandler() = previous;
    return previous;
}

bool LoggingApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverLogged([&] { return QApplication::notify(receiver, event); });
}

}  // namespace app
