/* A simulated accelerometer driver: serves \\.\ShockMgr under Wine, so that tiltkeys.exe runs
 * end to end without the hardware.
 *
 * Every request reads its answer from C:\shockmgr\answer, one line that a test rewrites (by
 * renaming a new file into place) whenever it likes:
 *
 *   ok LENGTH HEX      succeed, report LENGTH bytes, the record is the 36 bytes in HEX
 *   fail               fail the request
 *   absent             no device name: opens fail, handles already open keep working
 *
 * No file at all answers the rest reading, 640 on both axes. Every open, close and request is
 * appended to C:\shockmgr\requests.log with the time, in microseconds since 1970. */
#include <ntddk.h>

#include "sensor/win32/ShockMgr.h"

#define RECORD_SIZE SHOCKMGR_RECORD_SIZE

enum Mode { MODE_OK, MODE_FAIL, MODE_ABSENT };

struct Answer {
  enum Mode Mode;
  ULONG Length;
  UCHAR Record[RECORD_SIZE];
};

static HANDLE logFile;
static UNICODE_STRING deviceName = RTL_CONSTANT_STRING(L"\\Device\\" SHOCKMGR_NAME);
static UNICODE_STRING linkName = RTL_CONSTANT_STRING(L"\\DosDevices\\" SHOCKMGR_NAME);
static BOOLEAN linked;

static NTSTATUS OpenFile(const WCHAR* path, ACCESS_MASK access, ULONG disposition,
                         HANDLE* handle) {
  UNICODE_STRING name;
  OBJECT_ATTRIBUTES attributes;
  IO_STATUS_BLOCK io;
  RtlInitUnicodeString(&name, path);
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL,
                             NULL);
  return ZwCreateFile(handle, access | SYNCHRONIZE, &attributes, &io, NULL, FILE_ATTRIBUTE_NORMAL,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                      FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE, NULL, 0);
}

static char* PutText(char* out, const char* text) {
  while (*text) {
    *out++ = *text++;
  }
  return out;
}

static char* PutNumber(char* out, ULONGLONG number) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = (char)('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) {
    *out++ = digits[--count];
  }
  return out;
}

static char* PutHex(char* out, ULONG number) {
  static const char hex[] = "0123456789abcdef";
  int shift;
  for (shift = 28; shift >= 0; shift -= 4) {
    *out++ = hex[(number >> shift) & 0xF];
  }
  return out;
}

/* One line: the event, the time, and for requests the control code and buffer sizes. */
static void Log(const char* event, ULONG code, ULONG inputSize, ULONG outputSize) {
  char line[128];
  char* end = line;
  LARGE_INTEGER now;
  IO_STATUS_BLOCK io;
  LARGE_INTEGER atEnd;
  if (logFile == NULL) {
    return;
  }
  KeQuerySystemTime(&now);
  end = PutText(end, event);
  *end++ = ' ';
  /* System time counts 100 ns from 1601. */
  end = PutNumber(end, (ULONGLONG)(now.QuadPart - 116444736000000000LL) / 10);
  if (code != 0) {
    *end++ = ' ';
    end = PutHex(end, code);
    *end++ = ' ';
    end = PutNumber(end, inputSize);
    *end++ = ' ';
    end = PutNumber(end, outputSize);
  }
  *end++ = '\n';
  atEnd.HighPart = -1;
  atEnd.LowPart = FILE_WRITE_TO_END_OF_FILE;
  ZwWriteFile(logFile, NULL, NULL, NULL, &io, line, (ULONG)(end - line), &atEnd, NULL);
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static int StartsWith(const char* text, ULONG length, const char* word) {
  ULONG i;
  for (i = 0; word[i]; ++i) {
    if (i >= length || text[i] != word[i]) return 0;
  }
  return 1;
}

static void ReadAnswer(struct Answer* answer) {
  char text[256];
  HANDLE file;
  IO_STATUS_BLOCK io;
  ULONG length = 0, i = 0, byte = 0;
  int k;
  /* The rest reading on both axes. */
  for (k = 0; k < RECORD_SIZE; ++k) answer->Record[k] = 0;
  answer->Record[SHOCKMGR_VERTICAL_OFFSET] = SHOCKMGR_REST_READING & 0xFF;
  answer->Record[SHOCKMGR_VERTICAL_OFFSET + 1] = SHOCKMGR_REST_READING >> 8;
  answer->Record[SHOCKMGR_HORIZONTAL_OFFSET] = SHOCKMGR_REST_READING & 0xFF;
  answer->Record[SHOCKMGR_HORIZONTAL_OFFSET + 1] = SHOCKMGR_REST_READING >> 8;
  answer->Mode = MODE_OK;
  answer->Length = RECORD_SIZE;

  if (!NT_SUCCESS(OpenFile(L"\\??\\C:\\shockmgr\\answer", GENERIC_READ, FILE_OPEN, &file))) {
    return;
  }
  if (NT_SUCCESS(ZwReadFile(file, NULL, NULL, NULL, &io, text, sizeof text, NULL, NULL))) {
    length = (ULONG)io.Information;
  }
  ZwClose(file);

  if (StartsWith(text, length, "fail")) {
    answer->Mode = MODE_FAIL;
  } else if (StartsWith(text, length, "absent")) {
    answer->Mode = MODE_ABSENT;
  } else if (StartsWith(text, length, "ok ")) {
    i = 3;
    answer->Length = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
      answer->Length = answer->Length * 10 + (ULONG)(text[i++] - '0');
    }
    while (i < length && text[i] == ' ') ++i;
    while (byte < RECORD_SIZE && i + 1 < length && HexDigit(text[i]) >= 0 &&
           HexDigit(text[i + 1]) >= 0) {
      answer->Record[byte++] = (UCHAR)(HexDigit(text[i]) << 4 | HexDigit(text[i + 1]));
      i += 2;
    }
  }
}

static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static NTSTATUS NTAPI Create(PDEVICE_OBJECT device, PIRP irp) {
  (void)device;
  Log("create", 0, 0, 0);
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI Close(PDEVICE_OBJECT device, PIRP irp) {
  (void)device;
  Log("close", 0, 0, 0);
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI Cleanup(PDEVICE_OBJECT device, PIRP irp) {
  (void)device;
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI Control(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
  ULONG inputSize = stack->Parameters.DeviceIoControl.InputBufferLength;
  ULONG outputSize = stack->Parameters.DeviceIoControl.OutputBufferLength;
  struct Answer answer;
  UCHAR* out = (UCHAR*)irp->AssociatedIrp.SystemBuffer;
  ULONG i;
  (void)device;
  Log("ioctl", code, inputSize, outputSize);
  if (code != SHOCKMGR_READ_RECORD) {
    return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
  }
  if (outputSize < RECORD_SIZE || out == NULL) {
    return Complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
  }
  ReadAnswer(&answer);
  if (answer.Mode != MODE_OK) {
    return Complete(irp, STATUS_UNSUCCESSFUL, 0);
  }
  for (i = 0; i < RECORD_SIZE; ++i) {
    out[i] = answer.Record[i];
  }
  /* Buffered transfer: only the reported bytes reach the caller. */
  return Complete(irp, STATUS_SUCCESS, answer.Length < outputSize ? answer.Length : outputSize);
}

/* The device's name comes and goes with the answer: "absent" takes it away. */
static void FollowPresence(void) {
  struct Answer answer;
  ReadAnswer(&answer);
  if (answer.Mode == MODE_ABSENT && linked) {
    IoDeleteSymbolicLink(&linkName);
    linked = FALSE;
    Log("hide", 0, 0, 0);
  } else if (answer.Mode != MODE_ABSENT && !linked) {
    linked = NT_SUCCESS(IoCreateSymbolicLink(&linkName, &deviceName));
    Log(linked ? "show" : "show-failed", 0, 0, 0);
  }
}

static VOID NTAPI Watch(PVOID context) {
  LARGE_INTEGER period;
  (void)context;
  period.QuadPart = -20 * 10000; /* 20 ms */
  for (;;) {
    KeDelayExecutionThread(KernelMode, FALSE, &period);
    FollowPresence();
  }
}

/* Stays loaded for the whole Wine session. */
NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
  PDEVICE_OBJECT device;
  HANDLE thread;
  NTSTATUS status;
  (void)registryPath;

  if (!NT_SUCCESS(OpenFile(L"\\??\\C:\\shockmgr\\requests.log", FILE_APPEND_DATA, FILE_OPEN_IF,
                           &logFile))) {
    logFile = NULL;
  }
  status = IoCreateDevice(driver, 0, &deviceName, FILE_DEVICE_DISK, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) {
    return status;
  }
  driver->MajorFunction[IRP_MJ_CREATE] = Create;
  driver->MajorFunction[IRP_MJ_CLOSE] = Close;
  driver->MajorFunction[IRP_MJ_CLEANUP] = Cleanup;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = Control;
  FollowPresence();
  status = PsCreateSystemThread(&thread, THREAD_ALL_ACCESS, NULL, NULL, NULL, Watch, NULL);
  if (NT_SUCCESS(status)) {
    ZwClose(thread);
  }
  Log("start", 0, 0, 0);
  return STATUS_SUCCESS;
}
