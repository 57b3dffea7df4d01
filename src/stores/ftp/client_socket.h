#pragma once

#include <chrono>

#include "stores/ftp/data_connection.h"
#include "stores/ftp/ftp_reply.h"

// The control connection of one FTP session: logs in, runs the request's commands and quits.
//
// It sends the dialog WM_FTP_SET_RANGE and WM_FTP_SET_POS, counted in blocks, and at the end posts it WM_FTP_DONE,
// whose wParam tells whether the session ended normally. The dialog passes on its timer and WM_FTP_DATA_ENDED.
class CClientSocket final : public CAsyncSocket {
 public:
  CClientSocket(const CWnd& dialog, FtpAccount account, FtpRequest request, std::chrono::milliseconds silenceLimit);

  void Start();
  // Breaks off the transfer, leaves the remaining commands unsent and gives the server a moment to say goodbye.
  void Cancel();
  void OnTick();
  void OnDataEnded(bool succeeded);

  // The final reply to each command.
  const std::vector<std::string>& Replies() const { return m_replies; }

 private:
  using Clock = std::chrono::steady_clock;
  // What we are waiting for.
  enum class State { kGreeting, kUser, kPassword, kType, kPort, kCommand, kTransfer, kFinalReply, kQuit, kNothing };

  void OnConnect(int error) override;
  void OnReceive() override;
  void OnClose(int error) override;

  void OnReply(const std::string& reply);
  void OnPreliminaryReply();
  void OnLoginReply(const std::string& reply);
  void OnCommandReply(const std::string& reply);
  void OnFinalReply(const std::string& reply);
  void CompleteCommand(const std::string& reply);

  void BeginCommands();
  void AnnouncePort();
  void SendCurrentCommand();
  void BeginTransfer();
  void ShowProgress(uint64_t bytes);
  bool IsDataCommand() const;

  void SendLine(const std::string& command, State next);
  void Await(State state);
  void Quit();
  void Finish(bool succeeded);

  const CWnd& m_dialog;
  const FtpAccount m_account;
  const FtpRequest m_request;
  Clock::duration m_silenceLimit;

  State m_state = State::kGreeting;
  Clock::time_point m_lastAdvance;
  int m_preliminaryReplies = 0;
  FtpReplyReader m_reader;
  std::vector<std::string> m_replies;

  std::optional<FtpDataConnection> m_data;
  uint64_t m_bytesShown = 0;
  std::optional<std::string> m_earlyFinalReply;  // the two connections keep no order between them
};
