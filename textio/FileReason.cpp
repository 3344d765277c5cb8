#include "textio/FileReason.h"

#include <cerrno>
#include <cstring>

std::string SystemReasonText(int error) {
    switch (error) {
    case ENOSPC:
        return "Нет места на диске.";
#ifdef EDQUOT
    case EDQUOT:
        return "Превышена дисковая квота.";
#endif
    case EACCES:
    case EPERM:
        return "Доступ запрещён (нет прав).";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла.";
    case EROFS:
        return "Файловая система только для чтения.";
    case ENOENT:
        return "Нет такого файла или папки.";
    case ENOTDIR:
        return "Часть пути не является папкой.";
    case EISDIR:
        return "Под этим именем уже есть папка.";
    case EIO:
        return "Ошибка ввода-вывода на устройстве.";
    case ELOOP:
        return "Слишком много символических ссылок.";
    case EMFILE:
    case ENFILE:
        return "Открыто слишком много файлов.";
    case EFBIG:
        return "Файл слишком велик для этой файловой системы.";
    case ENOMEM:
        return "Недостаточно памяти.";
    case EBUSY:
    case ETXTBSY:
        return "Файл занят другой программой.";
    case EEXIST:
        return "Не удалось создать временный файл.";
    case EINVAL:
        return "Недопустимое имя файла.";
    default:
        return "Системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ").";
    }
}
