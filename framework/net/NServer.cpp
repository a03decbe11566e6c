/*
 * Runs a listening TCP endpoint on one NSocket. The constructor creates the socket only while the
 * socket layer is up and ignores the result; a failure shows later, when listen finds no valid
 * handle and returns false. After listen succeeds, accept wraps each connection in an NStream. A
 * failed listen closes the socket and nothing here creates another, so a new attempt needs a new
 * server.
 */
#include "NServer.h"
#include "FClass.h"
#include "NStream.h"
#include <new>

namespace {
CmObject* newServer() { return new (std::nothrow) NServer; }
} // namespace

CM_DEFINE_CLASS(NServer, CmObject, newServer, 0)

CmObject* NServer::create() { return newServer(); }

NServer::NServer(uint16 port, int32 protocol) : port_(port), protocol_(protocol) {
  if (NSocket::isAvailable())
    (void)socket_.create(NSocket::kFamilyInternet, NSocket::kTypeStream, protocol);
}

NServer::~NServer() {
  state_ = kClosed;
  socket_.close();
}

bool NServer::listen(int32 backlog) {
  if (!socket_.isValid()) return false;
  state_ = kBinding;
  if (socket_.bind(bindAddress_, port_) != 0) {
    socket_.close();
    return false;
  }
  if (socket_.listen(backlog) != 0) {
    socket_.close();
    state_ = kClosed;
    return false;
  }
  state_ = kListening;
  return true;
}

NStream* NServer::accept() {
  NSocket* accepted = socket_.accept(nullptr, nullptr, false);
  if (!accepted) return nullptr;
  auto* stream = new (std::nothrow) NStream(accepted);
  // With no stream to hold it, the accepted socket's reference must be dropped here.
  if (!stream) accepted->dropReference();
  return stream;
}

void NServer::close() {
  socket_.close();
  state_ = kClosed;
}

uint16 NServer::getPort() const {
  uint32 address = 0;
  uint16 port = 0;
  // Asks the socket rather than port_, so binding to port 0 reports the port the system picked.
  return socket_.getLocalAddress(address, port) == 0 ? port : 0;
}

void NServer::lookupNames() {
  uint32 address = 0, first = 0;
  uint16 port = 0;
  if (socket_.getLocalAddress(address, port) != 0) return;
  FString name;
  // On failure hostName_ stays empty, so the next getter call looks it up again.
  if (!NSocket::reverseLookup(address, name)) return;
  hostName_ = name;
  if (NSocket::lookupHost(name.text(), first)) address_ = NSocket::formatAddress(first);
}

const FString& NServer::getHostName() {
  if (hostName_.isEmpty()) lookupNames();
  return hostName_;
}

const FString& NServer::getAddress() {
  if (address_.isEmpty()) lookupNames();
  return address_;
}
