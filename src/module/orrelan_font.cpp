// Nothing in the module uses this class, but other programs import its copy assignment; see Quorvane.def.
#include <array>
#include <cstdint>

// A graphics machine's font record.
class COrrFont {
 public:
  COrrFont& operator=(const COrrFont& other);

 private:
  std::array<uint8_t, 4056> m_record;
};

// In 32 bits a member function takes its object in ECX and pops its own arguments, as Microsoft's compiler expects.
COrrFont& COrrFont::operator=(const COrrFont& other) = default;
