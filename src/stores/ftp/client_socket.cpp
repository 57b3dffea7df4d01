#include "stores/ftp/client_socket.h"

#include <algorithm>

#include "resources/messages.h"

namespace {

constexpr uint16_t kControlPort = 21;
constexpr std::chrono::seconds kGoodbyeLimit(3);
constexpr int kMostPreliminaryReplies = 16;
constexpr uint64_t kProgressBlock = 32'768;
constexpr int kStepsOfUnknownSize = 10;

int BlocksIn(uint64_t bytes) {
  return static_cast<int>(std::min<uint64_t>(bytes / kProgressBlock + (bytes % kProgressBlock != 0), INT_MAX - 1));
}

std::string UserCommand(const std::string& user) { return "USER " + (user.empty() ? "<none>" : user); }

std::string PasswordCommand(const std::string& password) { return password.empty() ? "PASS" : "PASS " + password; }

}  // namespace

CClientSocket::CClientSocket(const CWnd& dialog, FtpAccount account, FtpRequest request,
                             std::chrono::milliseconds silenceLimit)
    : m_dialog(dialog), m_account(std::move(account)), m_request(std::move(request)), m_silenceLimit(silenceLimit) {}

void CClientSocket::Start() {
  Await(State::kGreeting);
  const bool sendable = std::ranges::all_of(m_request.commands, IsSendableCommand) &&
                        IsSendableCommand(UserCommand(m_account.user)) &&
                        IsSendableCommand(PasswordCommand(m_account.password));
  if (!sendable || !Connect(m_account.host, kControlPort)) Finish(false);
}

void CClientSocket::Cancel() {
  m_silenceLimit = std::min<Clock::duration>(m_silenceLimit, kGoodbyeLimit);
  if (m_state != State::kQuit && m_state != State::kNothing) Quit();
}

void CClientSocket::OnTick() {
  if (m_state == State::kTransfer && m_data->BytesMoved() != m_bytesShown) {
    ShowProgress(m_data->BytesMoved());
    m_lastAdvance = Clock::now();
  }
  if (Clock::now() - m_lastAdvance > m_silenceLimit) Finish(false);
}

void CClientSocket::OnDataEnded(bool succeeded) {
  if (m_state != State::kTransfer) return;
  if (!succeeded) return Finish(false);
  ShowProgress(m_data->BytesMoved());
  Await(State::kFinalReply);
  if (const auto reply = std::exchange(m_earlyFinalReply, std::nullopt)) OnFinalReply(*reply);
}

void CClientSocket::OnConnect(int error) {
  if (error) Finish(false);
}

void CClientSocket::OnReceive() {
  std::array<uint8_t, 4096> buffer;
  const auto replies = m_reader.Feed(AsText(Receive(buffer)));
  if (!replies) return Finish(false);
  for (const std::string& reply : *replies) OnReply(reply);
}

void CClientSocket::OnClose(int) { Finish(false); }

void CClientSocket::OnReply(const std::string& reply) {
  if (IsPreliminaryReply(reply)) return OnPreliminaryReply();
  switch (m_state) {
    case State::kCommand: return OnCommandReply(reply);
    case State::kTransfer:
    case State::kFinalReply: return OnFinalReply(reply);
    // Quitting with commands unanswered is how a session is given up.
    case State::kQuit: return Finish(IsGoodReply(reply) && m_replies.size() == m_request.commands.size());
    case State::kNothing: return;
    default: return OnLoginReply(reply);
  }
}

void CClientSocket::OnPreliminaryReply() {
  if (m_state == State::kCommand && IsDataCommand()) return BeginTransfer();
  if (++m_preliminaryReplies > kMostPreliminaryReplies) return Finish(false);
  m_lastAdvance = Clock::now();
}

void CClientSocket::OnLoginReply(const std::string& reply) {
  if (!IsGoodReply(reply)) return Finish(false);
  switch (m_state) {
    case State::kGreeting: return SendLine(UserCommand(m_account.user), State::kUser);
    case State::kUser:
      if (reply.starts_with("230")) return BeginCommands();
      return SendLine(PasswordCommand(m_account.password), State::kPassword);
    case State::kPassword: return BeginCommands();
    case State::kType: return AnnouncePort();
    default: return SendCurrentCommand();
  }
}

void CClientSocket::OnCommandReply(const std::string& reply) {
  if (m_request.beginsWithFolder && m_replies.empty() && !IsCompletionReply(reply)) return Quit();
  if (IsDataCommand() && !(m_request.isListing && IsCompletionReply(reply))) return Finish(false);
  CompleteCommand(reply);
}

void CClientSocket::OnFinalReply(const std::string& reply) {
  const bool cutByUs = m_request.descriptionsMode && m_data->BytesMoved() == kFtpHeaderSize;
  if (m_earlyFinalReply || !(cutByUs || IsCompletionReply(reply))) return Finish(false);
  if (m_state == State::kTransfer)
    m_earlyFinalReply = reply;
  else
    CompleteCommand(reply);
}

void CClientSocket::CompleteCommand(const std::string& reply) {
  const bool portIsSpent = IsDataCommand();  // ordinary servers forget it after one transfer
  m_replies.push_back(reply);
  if (m_replies.size() == m_request.commands.size()) return Quit();
  if (portIsSpent) return AnnouncePort();
  SendCurrentCommand();
}

void CClientSocket::BeginCommands() {
  if (m_request.MovesData()) return SendLine("TYPE I", State::kType);
  SendCurrentCommand();
}

void CClientSocket::AnnouncePort() {
  const std::optional<std::string> command = m_data.emplace(Socket()).PortCommand();
  if (!command) return Finish(false);
  SendLine(*command, State::kPort);
}

void CClientSocket::SendCurrentCommand() { SendLine(m_request.commands.at(m_replies.size()), State::kCommand); }

void CClientSocket::BeginTransfer() {
  Await(State::kTransfer);
  m_dialog.Send(WM_FTP_SET_RANGE, m_request.expectedSize ? BlocksIn(*m_request.expectedSize) + 1 : kStepsOfUnknownSize);
  ShowProgress(0);
  if (!m_data->Start(m_request, m_dialog.Handle())) Finish(false);
}

// Without a size the bar goes round and round.
void CClientSocket::ShowProgress(uint64_t bytes) {
  m_bytesShown = bytes;
  const int step = static_cast<int>(bytes / 128 % kStepsOfUnknownSize) + 1;
  m_dialog.Send(WM_FTP_SET_POS, m_request.expectedSize ? BlocksIn(bytes) : step);
}

bool CClientSocket::IsDataCommand() const {
  const size_t index = m_replies.size();
  return m_request.MovesData() && (m_request.descriptionsMode ? index > 0 : index + 1 == m_request.commands.size());
}

void CClientSocket::SendLine(const std::string& command, State next) {
  Await(next);
  if (!Send(AsBytes(command + "\r\n"))) Finish(false);
}

// Only a step forward renews the server's time, so a reply that trickles in for ever counts as silence.
void CClientSocket::Await(State state) {
  m_state = state;
  m_lastAdvance = Clock::now();
  m_preliminaryReplies = 0;
}

void CClientSocket::Quit() {
  m_data.reset();
  SendLine("QUIT", State::kQuit);
}

void CClientSocket::Finish(bool succeeded) {
  if (std::exchange(m_state, State::kNothing) == State::kNothing) return;
  m_data.reset();
  Close();
  m_dialog.Post(WM_FTP_DONE, succeeded);
}
