/* A simulated Sensor API for tests under Wine, which has none: an in-process COM server
 * registered for CLSID_SensorManager in the test prefix. It serves one three-axis
 * accelerometer through ISensorManager, ISensorCollection, ISensor and ISensorDataReport.
 *
 * Every call reads its answer from C:\sensorapi\answer, one line that a test rewrites (by
 * renaming a new file into place) whenever it likes; a data report holds the values that were
 * the answer when GetData made it, as a real report is a snapshot:
 *
 *   absent             no sensor manager: creating one fails (also when there is no file)
 *   none               the manager finds no accelerometer
 *   state NAME         the accelerometer's state is NAME (initializing, no-data, denied,
 *                      error, not-available) and it has no data
 *   fail               ready, but GetData fails
 *   missing            ready, but its reports carry no Z value
 *   ok X Y Z           ready, reporting X, Y and Z in g ("nan" and "inf" are numbers too)
 *
 * Every call but the report's is appended to C:\sensorapi\calls.log with the time in
 * microseconds since 1970: a manager made in a thread's single-threaded apartment is "create
 * sta", one refused "create absent"; every object that goes is logged with the number still
 * alive, "free Report live 3". */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <initguid.h>

#include <sensors.h>
#include <sensorsapi.h>

/* The first word of the answer file selects the mode. MODE_ABSENT is also where everything
   unrecognised ends up: no file, an empty file, an unknown word, or "ok" with no space after it,
   since ReadAnswer looks for "ok " with the space. */
enum Mode { MODE_ABSENT, MODE_NONE, MODE_STATE, MODE_FAIL, MODE_MISSING, MODE_OK };

/* Passed and copied by value, so a holder keeps its own values when the file changes. State is set
   from the file only in MODE_STATE and Value only in MODE_OK; otherwise they stay at
   SENSOR_STATE_READY and zeros. */
struct Answer {
  enum Mode Mode;
  SensorState State;
  double Value[3];
};

/* Raised by Created and lowered by ReleaseObject, both interlocked because COM objects may be used
   from several threads. DllCanUnloadNow answers from it, so an object set up without Created would
   upset both the log and unloading. */
static LONG live; /* objects not yet freed, the class factory apart */

/* Opens and closes the file for each line, so a test can read everything up to the last call while
   the server still runs. FILE_APPEND_DATA puts each write at the end of the file, whoever else has
   it open. If the file can't be opened, for instance because the directory is missing, the line is
   dropped and the caller carries on. */
static void Log(const char* text) {
  char line[160];
  FILETIME now;
  ULARGE_INTEGER time;
  DWORD written;
  HANDLE file = CreateFileA("C:\\sensorapi\\calls.log", FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  GetSystemTimeAsFileTime(&now);
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  /* FILETIME counts 100-nanosecond steps from 1601. The subtraction moves the start to 1970 and
     the division by 10 gives whole microseconds: 25 steps past 1970 become 2. */
  snprintf(line, sizeof line, "%s %llu\n", text,
           (unsigned long long)((time.QuadPart - 116444736000000000ULL) / 10));
  WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
  CloseHandle(file);
}

/* The words are matched as prefixes before strtod sees the token. Text that is no number gives 0,
   as strtod does, so a mistyped value reads as 0 and not as an error. */
static double Number(const char* token) {
  if (strncmp(token, "nan", 3) == 0) return NAN;
  if (strncmp(token, "inf", 3) == 0) return INFINITY;
  if (strncmp(token, "-inf", 4) == 0) return -INFINITY;
  return strtod(token, NULL);
}

/* Reads the file afresh at each call and keeps nothing between calls, so a rewritten answer takes
   effect at the very next one. The words are compared as prefixes, which lets a line end or other
   trailing text pass: "none\r\n" is still none. */
static struct Answer ReadAnswer(void) {
  struct Answer answer = {MODE_ABSENT, SENSOR_STATE_READY, {0, 0, 0}};
  char text[256] = {0};
  DWORD length = 0;
  /* FILE_SHARE_DELETE matters here: without it, a test renaming a new file into place while this
     handle is open could be refused. */
  HANDLE file = CreateFileA("C:\\sensorapi\\answer", GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                            OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return answer;
  /* At most 255 bytes are read, so the terminator written at text[length] stays inside the array.
     If the read fails, length stays 0 and the empty text falls through to MODE_ABSENT. */
  ReadFile(file, text, sizeof text - 1, &length, NULL);
  CloseHandle(file);
  text[length] = 0;

  if (strncmp(text, "none", 4) == 0) {
    answer.Mode = MODE_NONE;
  } else if (strncmp(text, "state ", 6) == 0) {
    static const struct {
      const char* Name;
      SensorState State;
    } states[] = {{"initializing", SENSOR_STATE_INITIALIZING},
                  {"no-data", SENSOR_STATE_NO_DATA},
                  {"denied", SENSOR_STATE_ACCESS_DENIED},
                  {"error", SENSOR_STATE_ERROR},
                  {"not-available", SENSOR_STATE_NOT_AVAILABLE}};
    size_t i;
    answer.Mode = MODE_STATE;
    /* The fallback for a name that is not in the table: "state foo" reports SENSOR_STATE_ERROR. */
    answer.State = SENSOR_STATE_ERROR;
    for (i = 0; i < sizeof states / sizeof states[0]; ++i) {
      /* The 6 skips "state ". No name in the table is a prefix of another, so at most one entry
         matches and the loop needs no break; keep that true when adding a state. */
      if (strncmp(text + 6, states[i].Name, strlen(states[i].Name)) == 0) {
        answer.State = states[i].State;
      }
    }
  } else if (strncmp(text, "fail", 4) == 0) {
    answer.Mode = MODE_FAIL;
  } else if (strncmp(text, "missing", 7) == 0) {
    answer.Mode = MODE_MISSING;
  } else if (strncmp(text, "ok ", 3) == 0) {
    /* strtok cuts up the local text in place and skips repeated blanks. Axes without a token stay
       0 and tokens after the third are ignored: "ok 0.5 -1" gives X 0.5, Y -1 and Z 0, still in
       MODE_OK. */
    char* token = strtok(text + 3, " \r\n");
    int axis;
    answer.Mode = MODE_OK;
    for (axis = 0; axis < 3 && token != NULL; ++axis, token = strtok(NULL, " \r\n")) {
      answer.Value[axis] = Number(token);
    }
  }
  return answer;
}

/* Reference counting, shared by every object: each starts with one reference. */
struct Object {
  /* Must stay the first member, because a COM caller finds the method table through the first
     pointer of the object. For the same reason Object is the first member of Report and
     Collection, which makes the casts between them and their interfaces valid. */
  const void* Vtbl;
  LONG References;
  /* Only the pointer is kept and it is read when the object is freed, so the text must outlive the
     object; the callers pass string literals. */
  const char* Kind;
};

/* Sets every field of Object, since malloc leaves them undefined. Call it only once nothing can
   fail any more for the object: from here on only ReleaseObject takes it out of the live count. */
static void Created(struct Object* object, const void* vtbl, const char* kind) {
  object->Vtbl = vtbl;
  object->References = 1;
  object->Kind = kind;
  InterlockedIncrement(&live);
}

static ULONG AddRefObject(struct Object* object) {
  return (ULONG)InterlockedIncrement(&object->References);
}

/* The interlocked decrement returns the new count, so just one caller sees 0 and frees the object.
   It releases nothing that the object itself holds; a type that owns references must drop them
   first, as CollectionRelease does. */
static ULONG ReleaseObject(struct Object* object) {
  LONG left = InterlockedDecrement(&object->References);
  if (left == 0) {
    char line[64];
    /* The count is lowered within the call, so the logged number leaves out the object that is
       going: with four alive, freeing a report logs "free Report live 3". Kind has to be read
       before the free below. */
    snprintf(line, sizeof line, "free %s live %ld", object->Kind, InterlockedDecrement(&live));
    Log(line);
    free(object);
  }
  return (ULONG)left;
}

/* Answers for IUnknown and the object's one own interface, both with the same pointer, as COM
   identity asks. Success hands the caller a new reference to release; an unknown interface stores
   NULL and leaves the count alone. */
static HRESULT QueryObject(struct Object* object, REFIID asked, REFIID own, void** out) {
  if (out == NULL) return E_POINTER;
  if (IsEqualIID(asked, &IID_IUnknown) || IsEqualIID(asked, own)) {
    AddRefObject(object);
    *out = object;
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

/* ISensorDataReport */

struct Report {
  struct Object Base;
  /* SensorData's copy of the answer, which ReportValue reads instead of the file. */
  struct Answer Answer;
};

static HRESULT STDMETHODCALLTYPE ReportQuery(ISensorDataReport* This, REFIID riid, void** out) {
  return QueryObject((struct Object*)This, riid, &IID_ISensorDataReport, out);
}
static ULONG STDMETHODCALLTYPE ReportAddRef(ISensorDataReport* This) {
  return AddRefObject((struct Object*)This);
}
static ULONG STDMETHODCALLTYPE ReportRelease(ISensorDataReport* This) {
  return ReleaseObject((struct Object*)This);
}
static HRESULT STDMETHODCALLTYPE ReportTimestamp(ISensorDataReport* This, SYSTEMTIME* time) {
  (void)This;
  if (time == NULL) return E_POINTER;
  /* The current time in UTC at this call; the report stores no time of its own. */
  GetSystemTime(time);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE ReportValue(ISensorDataReport* This, REFPROPERTYKEY key,
                                             PROPVARIANT* value) {
  /* The order must match Answer.Value, because one index serves both arrays. */
  static const PROPERTYKEY* const axes[3] = {&SENSOR_DATA_TYPE_ACCELERATION_X_G,
                                             &SENSOR_DATA_TYPE_ACCELERATION_Y_G,
                                             &SENSOR_DATA_TYPE_ACCELERATION_Z_G};
  const struct Answer* answer = &((struct Report*)This)->Answer;
  int axis;
  if (value == NULL) return E_POINTER;
  /* Leaves the value as VT_EMPTY on the not-found path. It overwrites without freeing, so the
     caller must not pass a variant that still owns something. */
  PropVariantInit(value);
  for (axis = 0; axis < 3; ++axis) {
    if (IsEqualPropertyKey(*key, *axes[axis])) {
      /* Leaves the loop for the not-found return below. X and Y are still answered in this mode,
         both as 0, since "missing" carries no numbers. */
      if (answer->Mode == MODE_MISSING && axis == 2) break;
      value->vt = VT_R8;
      value->dblVal = answer->Value[axis];
      return S_OK;
    }
  }
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}
static HRESULT STDMETHODCALLTYPE ReportValues(ISensorDataReport* This,
                                              IPortableDeviceKeyCollection* keys,
                                              IPortableDeviceValues** values) {
  (void)This, (void)keys, (void)values;
  return E_NOTIMPL;
}

/* Callers reach the methods by slot, so the order must be that of the interface declaration.
   AddRef and Release have the same signature, and the compiler would not notice them swapped. */
static ISensorDataReportVtbl reportVtbl = {ReportQuery,     ReportAddRef, ReportRelease,
                                           ReportTimestamp, ReportValue,  ReportValues};

/* ISensor */

static HRESULT STDMETHODCALLTYPE SensorQuery(ISensor* This, REFIID riid, void** out) {
  return QueryObject((struct Object*)This, riid, &IID_ISensor, out);
}
static ULONG STDMETHODCALLTYPE SensorAddRef(ISensor* This) {
  return AddRefObject((struct Object*)This);
}
static ULONG STDMETHODCALLTYPE SensorRelease(ISensor* This) {
  return ReleaseObject((struct Object*)This);
}
/* {6c2a3d3a-7b56-4e0b-9f2d-0f1e2d3c4b5a}: the simulated accelerometer's own ID. */
DEFINE_GUID(kSensorId, 0x6c2a3d3a, 0x7b56, 0x4e0b, 0x9f, 0x2d, 0x0f, 0x1e, 0x2d, 0x3c, 0x4b,
            0x5a);
static HRESULT STDMETHODCALLTYPE SensorID(ISensor* This, SENSOR_ID* id) {
  (void)This;
  /* Logged before the pointer check, here and in the other logged sensor and collection methods,
     so that a call with a null pointer shows up in the log too. */
  Log("GetID");
  if (id == NULL) return E_POINTER;
  *id = kSensorId;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE SensorCategory(ISensor* This, SENSOR_CATEGORY_ID* category) {
  (void)This;
  if (category == NULL) return E_POINTER;
  *category = SENSOR_CATEGORY_MOTION;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE SensorType(ISensor* This, SENSOR_TYPE_ID* type) {
  (void)This;
  Log("GetType");
  if (type == NULL) return E_POINTER;
  *type = SENSOR_TYPE_ACCELEROMETER_3D;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE SensorName(ISensor* This, BSTR* name) {
  (void)This, (void)name;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorProperty(ISensor* This, REFPROPERTYKEY key,
                                                PROPVARIANT* value) {
  (void)This, (void)key, (void)value;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorProperties(ISensor* This, IPortableDeviceKeyCollection* keys,
                                                  IPortableDeviceValues** values) {
  (void)This, (void)keys, (void)values;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorFields(ISensor* This, IPortableDeviceKeyCollection** keys) {
  (void)This, (void)keys;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorSetProperties(ISensor* This, IPortableDeviceValues* values,
                                                     IPortableDeviceValues** results) {
  (void)This, (void)values, (void)results;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorSupportsField(ISensor* This, REFPROPERTYKEY key,
                                                     VARIANT_BOOL* supported) {
  (void)This, (void)key, (void)supported;
  return E_NOTIMPL;
}
/* The trailing underscore keeps the function apart from the SensorState type, which shares C's
   namespace for ordinary identifiers. Every mode but MODE_STATE reports ready, so a sensor
   obtained earlier stays ready even after the answer turns to "none" or "absent". */
static HRESULT STDMETHODCALLTYPE SensorState_(ISensor* This, SensorState* state) {
  struct Answer answer = ReadAnswer();
  (void)This;
  Log("GetState");
  if (state == NULL) return E_POINTER;
  *state = answer.Mode == MODE_STATE ? answer.State : SENSOR_STATE_READY;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE SensorData(ISensor* This, ISensorDataReport** report) {
  struct Answer answer = ReadAnswer();
  struct Report* made;
  (void)This;
  Log("GetData");
  if (report == NULL) return E_POINTER;
  *report = NULL;
  if (answer.Mode == MODE_STATE) return HRESULT_FROM_WIN32(ERROR_NO_DATA);
  /* Besides "fail", this catches "none" and "absent", which can turn up here when the file changes
     after the client got its sensor. */
  if (answer.Mode != MODE_OK && answer.Mode != MODE_MISSING) return E_FAIL;
  made = malloc(sizeof *made);
  if (made == NULL) return E_OUTOFMEMORY;
  Created(&made->Base, &reportVtbl, "Report");
  /* The answer read at the top of the call is stored, not read again, so mode and values come from
     the same reading of the file. The caller receives the single reference that Created set. */
  made->Answer = answer;
  *report = (ISensorDataReport*)made;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE SensorSupportsEvent(ISensor* This, REFGUID event,
                                                     VARIANT_BOOL* supported) {
  (void)This, (void)event, (void)supported;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorInterest(ISensor* This, GUID** values, ULONG* count) {
  (void)This, (void)values, (void)count;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorSetInterest(ISensor* This, GUID* values, ULONG count) {
  (void)This, (void)values, (void)count;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE SensorSink(ISensor* This, ISensorEvents* events) {
  (void)This, (void)events;
  return E_NOTIMPL;
}

static ISensorVtbl sensorVtbl = {
    SensorQuery,         SensorAddRef,      SensorRelease,     SensorID,
    SensorCategory,      SensorType,        SensorName,        SensorProperty,
    SensorProperties,    SensorFields,      SensorSetProperties, SensorSupportsField,
    SensorState_,        SensorData,        SensorSupportsEvent, SensorInterest,
    SensorSetInterest,   SensorSink};

/* ISensorCollection: the one accelerometer, made with the collection. */

struct Collection {
  struct Object Base;
  /* Holds the sensor's first reference, taken over in ManagerByType and given back in
     CollectionRelease. */
  ISensor* Sensor;
};

static HRESULT STDMETHODCALLTYPE CollectionQuery(ISensorCollection* This, REFIID riid,
                                                 void** out) {
  return QueryObject((struct Object*)This, riid, &IID_ISensorCollection, out);
}
static ULONG STDMETHODCALLTYPE CollectionAddRef(ISensorCollection* This) {
  return AddRefObject((struct Object*)This);
}
static ULONG STDMETHODCALLTYPE CollectionRelease(ISensorCollection* This) {
  struct Collection* collection = (struct Collection*)This;
  /* A count of 1 means this call is the last, and the sensor has to be released while the
     collection's memory still exists. A sensor that a client got from GetAt survives this: its
     count goes from 2 to 1 and the client's own Release frees it. */
  if (collection->Base.References == 1) {
    collection->Sensor->lpVtbl->Release(collection->Sensor);
  }
  return ReleaseObject(&collection->Base);
}
static HRESULT STDMETHODCALLTYPE CollectionAt(ISensorCollection* This, ULONG index,
                                              ISensor** sensor) {
  struct Collection* collection = (struct Collection*)This;
  Log("GetAt");
  if (sensor == NULL) return E_POINTER;
  if (index != 0) {
    *sensor = NULL;
    return E_INVALIDARG;
  }
  /* The caller gets a reference of its own, so the sensor may be used after the collection is
     gone. */
  collection->Sensor->lpVtbl->AddRef(collection->Sensor);
  *sensor = collection->Sensor;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE CollectionCount(ISensorCollection* This, ULONG* count) {
  (void)This;
  Log("GetCount");
  if (count == NULL) return E_POINTER;
  *count = 1;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE CollectionAdd(ISensorCollection* This, ISensor* sensor) {
  (void)This, (void)sensor;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE CollectionRemove(ISensorCollection* This, ISensor* sensor) {
  (void)This, (void)sensor;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE CollectionRemoveID(ISensorCollection* This, REFSENSOR_ID id) {
  (void)This, (void)id;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE CollectionClear(ISensorCollection* This) {
  (void)This;
  return E_NOTIMPL;
}

static ISensorCollectionVtbl collectionVtbl = {
    CollectionQuery, CollectionAddRef, CollectionRelease,  CollectionAt,
    CollectionCount, CollectionAdd,    CollectionRemove,   CollectionRemoveID,
    CollectionClear};

/* ISensorManager */

static HRESULT STDMETHODCALLTYPE ManagerQuery(ISensorManager* This, REFIID riid, void** out) {
  return QueryObject((struct Object*)This, riid, &IID_ISensorManager, out);
}
static ULONG STDMETHODCALLTYPE ManagerAddRef(ISensorManager* This) {
  return AddRefObject((struct Object*)This);
}
static ULONG STDMETHODCALLTYPE ManagerRelease(ISensorManager* This) {
  return ReleaseObject((struct Object*)This);
}
static HRESULT STDMETHODCALLTYPE ManagerByCategory(ISensorManager* This,
                                                   REFSENSOR_CATEGORY_ID category,
                                                   ISensorCollection** found) {
  (void)This, (void)category, (void)found;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE ManagerByType(ISensorManager* This, REFSENSOR_TYPE_ID type,
                                               ISensorCollection** found) {
  struct Answer answer = ReadAnswer();
  struct Collection* collection;
  struct Object* sensor;
  (void)This;
  if (found == NULL) return E_POINTER;
  *found = NULL;
  if (!IsEqualGUID(type, &SENSOR_TYPE_ACCELEROMETER_3D)) {
    Log("GetSensorsByType other");
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  Log("GetSensorsByType accelerometer-3d");
  /* Only "none" hides the accelerometer. An answer that became "absent" after the manager was made
     still yields a collection, since absence is checked in FactoryCreate. */
  if (answer.Mode == MODE_NONE) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  collection = malloc(sizeof *collection);
  sensor = malloc(sizeof *sensor);
  /* Both allocations are checked before either object is set up, so a failure leaves the live
     count untouched. free accepts NULL, which covers the case where just one of them failed. */
  if (collection == NULL || sensor == NULL) {
    free(collection);
    free(sensor);
    return E_OUTOFMEMORY;
  }
  Created(&collection->Base, &collectionVtbl, "Collection");
  /* A bare Object is enough, because the sensor has no data of its own and reads the file at each
     call. With the manager alive, a first search brings the live count to 3. */
  Created(sensor, &sensorVtbl, "Sensor");
  collection->Sensor = (ISensor*)sensor;
  *found = (ISensorCollection*)collection;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE ManagerByID(ISensorManager* This, REFSENSOR_ID id,
                                             ISensor** sensor) {
  (void)This, (void)id, (void)sensor;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE ManagerSink(ISensorManager* This, ISensorManagerEvents* events) {
  (void)This, (void)events;
  return E_NOTIMPL;
}
static HRESULT STDMETHODCALLTYPE ManagerPermissions(ISensorManager* This, HWND parent,
                                                    ISensorCollection* sensors, WINBOOL modal) {
  (void)This, (void)parent, (void)sensors, (void)modal;
  return E_NOTIMPL;
}

static ISensorManagerVtbl managerVtbl = {ManagerQuery,      ManagerAddRef, ManagerRelease,
                                         ManagerByCategory, ManagerByType, ManagerByID,
                                         ManagerSink,       ManagerPermissions};

/* The class factory, one for the DLL's life. */

static HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* This, REFIID riid, void** out) {
  if (out == NULL) return E_POINTER;
  if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IClassFactory)) {
    *out = This;
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory* This) {
  (void)This;
  return 2;
}
static ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory* This) {
  (void)This;
  return 1;
}
/* The COM apartment of the calling thread: "sta" where COM was started apartment-threaded. */
static const char* Apartment(void) {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  /* Fails when COM has not been started on this thread, which is logged as "none". */
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return "none";
  /* APTTYPE_MAINSTA is the process's first single-threaded apartment and counts as "sta" as well;
     every other type is logged as "mta". */
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "mta";
}

static HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory* This, IUnknown* outer, REFIID riid,
                                               void** out) {
  char line[32];
  struct Object* manager;
  HRESULT result;
  (void)This;
  if (out == NULL) return E_POINTER;
  *out = NULL;
  if (outer != NULL) return CLASS_E_NOAGGREGATION;
  /* The file decides at each creation, so a client that was refused can succeed later once the
     answer changes. "none" passes here, and the manager is made but finds nothing. */
  if (ReadAnswer().Mode == MODE_ABSENT) {
    Log("create absent");
    /* The code COM itself gives for a class that isn't registered, so the client sees what it
       would on a machine without the Sensor API. */
    return REGDB_E_CLASSNOTREG;
  }
  snprintf(line, sizeof line, "create %s", Apartment());
  Log(line);
  manager = malloc(sizeof *manager);
  if (manager == NULL) return E_OUTOFMEMORY;
  Created(manager, &managerVtbl, "Manager");
  /* QueryObject adds the caller's reference, making 2, and the release below drops the one from
     Created, leaving 1. If the interface is refused the count goes from 1 to 0 instead, which
     frees the manager and logs it, with *out set to NULL. */
  result = QueryObject(manager, riid, &IID_ISensorManager, out);
  ReleaseObject(manager);
  return result;
}
static HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory* This, BOOL lock) {
  (void)This, (void)lock;
  return S_OK;
}

static IClassFactoryVtbl factoryVtbl = {FactoryQuery, FactoryAddRef, FactoryRelease,
                                        FactoryCreate, FactoryLock};
static IClassFactory factory = {&factoryVtbl};

/* COM calls this export to get the factory. FactoryQuery does the check of out and of the
   interface. */
HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!IsEqualCLSID(clsid, &CLSID_SensorManager)) return CLASS_E_CLASSNOTAVAILABLE;
  return FactoryQuery(&factory, riid, out);
}

/* COM may unload the DLL after S_OK, so S_OK has to wait until no counted object is left, as their
   method tables live in this DLL. With just a manager alive it logs "unload? live 1" and answers
   S_FALSE. */
HRESULT WINAPI DllCanUnloadNow(void) {
  char line[32];
  snprintf(line, sizeof line, "unload? live %ld", live);
  Log(line);
  return live == 0 ? S_OK : S_FALSE;
}
