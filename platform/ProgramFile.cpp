#include "platform/ProgramFile.h"

#include "platform/FileVersion.h"

#include <QFile>
#include <QStringList>

#include <elf.h>

#include <cstring>

namespace platform::programfile {

namespace {

// The identity of the machine this program runs on, from its own file: class, byte order, machine.
struct Machine {
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    Elf64_Half machine = 0;
};

bool readHeader(QFile &file, Elf64_Ehdr *header)
{
    return file.read(reinterpret_cast<char *>(header), sizeof *header) == qint64(sizeof *header)
        && std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0;
}

const Machine &thisMachine()
{
    static const Machine machine = [] {
        Machine m;
        QFile self(QStringLiteral("/proc/self/exe"));
        Elf64_Ehdr header{};
        if (self.open(QIODevice::ReadOnly) && readHeader(self, &header)) {
            m.elfClass = header.e_ident[EI_CLASS];
            m.byteOrder = header.e_ident[EI_DATA];
            m.machine = header.e_machine;
        }
        return m;
    }();
    return machine;
}

// Whether the table of `count` entries of `entrySize` bytes at `offset` lies inside the file.
bool inside(quint64 offset, quint64 count, quint64 entrySize, quint64 size)
{
    return offset <= size && count * entrySize <= size - offset;
}

// Every table and segment the header names lies inside the file: a file cut short loses the section
// table, which the linker puts at the end.
bool isWhole(QFile &file, const Elf64_Ehdr &header)
{
    const quint64 size = quint64(file.size());
    if (header.e_shnum == 0 || header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr)
        || !inside(header.e_shoff, header.e_shnum, header.e_shentsize, size))
        return false;
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr)
        || !inside(header.e_phoff, header.e_phnum, header.e_phentsize, size))
        return false;
    if (!file.seek(qint64(header.e_phoff)))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment)
            || !inside(segment.p_offset, 1, segment.p_filesz, size))
            return false;
    }
    return true;
}

QList<int> numbers(const QString &version)
{
    QList<int> parts;
    for (const QString &part : version.split(QLatin1Char('.')))
        parts.append(part.trimmed().toInt());
    while (parts.size() < 4)
        parts.append(0);
    return parts;
}

}  // namespace

QString refusal(const QString &path, const QString &shownName, const QString &expectedVersion)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The downloaded file %1 could not be read: %2").arg(shownName, file.errorString());
    if (file.size() == 0)
        return QStringLiteral("The downloaded file %1 is empty.").arg(shownName);

    const Machine &machine = thisMachine();
    Elf64_Ehdr header{};
    if (!readHeader(file, &header) || header.e_ident[EI_CLASS] != ELFCLASS64 || machine.elfClass != ELFCLASS64
        || header.e_ident[EI_DATA] != machine.byteOrder || header.e_machine != machine.machine
        || (header.e_type != ET_EXEC && header.e_type != ET_DYN))
        return QStringLiteral("The downloaded file %1 is not a program for this computer.").arg(shownName);
    if (!isWhole(file, header))
        return QStringLiteral("The downloaded file %1 is incomplete.").arg(shownName);
    file.close();

    const QString version = platform::fileversion::ofFile(path);
    if (version.isEmpty())
        return QStringLiteral("The downloaded file %1 is not a program of Tessaline.").arg(shownName);
    if (!expectedVersion.isEmpty() && numbers(version) != numbers(expectedVersion))
        return QStringLiteral("The downloaded file %1 is version %2, not version %3 as the update list names it.")
            .arg(shownName, version, expectedVersion);
    return {};
}

}  // namespace platform::programfile
