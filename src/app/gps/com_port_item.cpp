/*
 * Connects a serial port's callbacks to a GpsReceiver. Received characters, close and error
 * notifications from the port are routed into the receiver. Read failures and lost connections are
 * reported through handlers the owner sets. The receiver owns the port, and port_ is only a view
 * of it.
 */
#include "com_port_item.h"

#include <exception>
#include <utility>

#include "engine/log/logger.h"

namespace geodataui {

TComPortItem::TComPortItem(std::unique_ptr<IGpsSerialPort> port, geodata::NmeaDayLog log,
                           std::function<void(const std::string&)> showMessage)
    : port_(port.get()), receiver_(std::move(port), std::move(log), std::move(showMessage)) {
    port_->SetHandlers([this] { ComRxChar(); }, [this] { receiver_.ComAfterClose(); },
                       [this](const std::string& reason) { ComError(reason); });
}

TComPortItem::~TComPortItem() {
    // The handlers are cleared because the port lives on until receiver_ is destroyed after this
    // body. Clearing them stops the port from calling lambdas that capture this.
    port_->SetHandlers({}, {}, {});
}

void TComPortItem::SetOnDataNotify(geodata::TOnDataNotify handler) {
    receiver_.OnDataNotify = std::move(handler);
}

void TComPortItem::SetOnConnectionLost(std::function<void()> handler) {
    onConnectionLost_ = std::move(handler);
}

void TComPortItem::SetOnUnhandledError(std::function<void(std::exception_ptr)> handler) {
    onUnhandledError_ = std::move(handler);
}

void TComPortItem::Start() {
    receiver_.Start();
}

void TComPortItem::Stop() {
    receiver_.Stop();
}

void TComPortItem::ComRxChar() {
    // While not connected the characters stay in the port.
    if (!receiver_.Connected()) {
        return;
    }
    try {
        receiver_.ComRxChar(port_->ReadAll());
    } catch (...) {
        // Caught here rather than unwound through the serial port's notification; the
        // owner reports it as any unhandled error.
        if (onUnhandledError_) {
            onUnhandledError_(std::current_exception());
        }
    }
}

void TComPortItem::ComError(const std::string& reason) {
    // Only an error that the receiver counts as ending a live connection is logged and reported.
    // Any other error is ignored here.
    if (!receiver_.ConnectionLost()) {
        return;
    }
    engine::AppendLog("GPS: serial port " + port_->PortName().toStdString() + ": " + reason +
                      "; following stopped");
    if (onConnectionLost_) {
        onConnectionLost_();
    }
}

}  // namespace geodataui
