#include "standins/machine/machine.h"

#include <future>
#include <list>

StandInMachine::StandInMachine(MachineSetup setup)
    : m_setup(std::move(setup)), m_listener(BoundSocket(m_setup.address, 21)) {
  if (!m_setup.address.starts_with("127.") || listen(m_listener.Get(), SOMAXCONN) != 0)
    throw std::runtime_error("cannot listen on " + m_setup.address);
  m_thread = std::thread(&StandInMachine::AcceptClients, this);
}

StandInMachine::~StandInMachine() {
  m_stopping = true;
  m_thread.join();
}

void StandInMachine::On(const std::string& start, Script script) {
  const std::scoped_lock lock(m_mutex);
  m_scripts[start] = std::move(script);
}

void StandInMachine::Answer(const std::string& start, const std::string& reply) {
  On(start, [reply](MachineConnection& connection) { connection.Reply(reply); });
}

void StandInMachine::ClearScripts() {
  const std::scoped_lock lock(m_mutex);
  m_scripts.clear();
}

std::vector<std::string> StandInMachine::Commands() const {
  const std::scoped_lock lock(m_mutex);
  return m_commands;
}

void StandInMachine::ClearCommands() {
  const std::scoped_lock lock(m_mutex);
  m_commands.clear();
}

void StandInMachine::AcceptClients() {
  std::list<std::future<void>> conversations;
  while (AwaitSocket(m_listener.Get(), POLLRDNORM, m_stopping)) {
    UniqueSocket control(accept(m_listener.Get(), nullptr, nullptr));
    conversations.remove_if(
        [](auto& one) { return one.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    if (control)
      conversations.push_back(std::async(std::launch::async, &StandInMachine::Converse, this, std::move(control)));
  }
}

void StandInMachine::Converse(UniqueSocket control) {
  MachineConnection connection(std::move(control), m_setup, m_stopping);
  ScriptFor(kGreeting)(connection);
  while (const std::optional<std::string> command = connection.NextCommand()) {
    Log(*command);
    ScriptFor (*command)(connection);
  }
}

void StandInMachine::Log(const std::string& command) {
  const std::scoped_lock lock(m_mutex);
  m_commands.push_back(command.starts_with("PORT ") ? "PORT" : command);
}

StandInMachine::Script StandInMachine::ScriptFor(const std::string& command) const {
  const std::scoped_lock lock(m_mutex);
  Script found = &MachineConnection::Serve;
  for (const auto& [start, script] : m_scripts) {
    if (command.starts_with(start)) found = script;
  }
  return found;
}
