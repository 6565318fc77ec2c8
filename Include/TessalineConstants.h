/* Tessaline constants: the names of the numbers a host passes to the DRAW_
 * calls (input codes, element slots, commands, clear types, show bits, keys)
 * and of the rule and event type codes that records carry. Plain C; included
 * by Tessaline.h. */
#ifndef TESSALINE_CONSTANTS_H
#define TESSALINE_CONSTANTS_H

/* The version the library reports at start-up (its "Tessaline Version: ..."
 * log line); the numeric part versions the shared libraries. */
#define TESSALINE_VERSION_TEXT "2.0.0.49402845-20260203"

/* ---- Input codes of DRAW_InputQELData ----------------------------------
 * The other input calls pass their own fixed code; DRAW_InputQELData hands
 * the host's code on unchanged. Code 25 is reachable only through it. */
typedef enum TessalineInputCode {
    TESSALINE_INPUT_JSON = 0,          /* JSON document (DRAW_InputJsonData) */
    TESSALINE_INPUT_ALARM = 2,         /* alarm records (DRAW_InputAlarmData) */
    TESSALINE_INPUT_ALARM_EX = 5,      /* alarm records with objects (DRAW_InputAlarmDataEx) */
    TESSALINE_INPUT_TRACK = 6,         /* track records (DRAW_InputTrackData) */
    TESSALINE_INPUT_MOVE_CHECK = 7,    /* move-check grid (DRAW_InputMoveCheckData) */
    TESSALINE_INPUT_RULE = 11,         /* binary rules, full form (DRAW_InputRuleData) */
    TESSALINE_INPUT_TRACK_EX2 = 14,    /* Ex2 object records */
    TESSALINE_INPUT_TIME_BOX = 16,     /* timestamped boxes */
    TESSALINE_INPUT_RULE_STAT = 22,    /* rule statistics */
    TESSALINE_INPUT_SMART_MOTION = 23, /* smart-motion data */
    TESSALINE_INPUT_VELM = 24,         /* VELM object data */
    TESSALINE_INPUT_STATISTICS = 25,   /* people counts and heat maps */
    TESSALINE_INPUT_WATER_LEVEL = 28,  /* water-level data */
    TESSALINE_INPUT_RULE_EX = 29,      /* binary rules, compact form (DRAW_InputRuleDataEx) */
    TESSALINE_INPUT_VIDEO_OVERLAY = 36, /* video-overlay grid */
    TESSALINE_INPUT_EVENT_INFO = 37    /* event-info block (DRAW_InputEventInfo) */
} TessalineInputCode;

/* ---- Types of DRAW_InputTrackDataEx2 -----------------------------------
 * A numbering of its own, mapped onto the input codes above; any other
 * number reaches TESSALINE_INPUT_TIME_BOX. */
typedef enum TessalineEx2Type {
    TESSALINE_EX2_OBJECTS = 7,        /* -> TESSALINE_INPUT_TRACK_EX2 */
    TESSALINE_EX2_WATER_LEVEL = 18,   /* -> TESSALINE_INPUT_WATER_LEVEL */
    TESSALINE_EX2_RULE_STAT = 19,     /* -> TESSALINE_INPUT_RULE_STAT */
    TESSALINE_EX2_SMART_MOTION = 21,  /* -> TESSALINE_INPUT_SMART_MOTION */
    TESSALINE_EX2_VELM = 22,          /* -> TESSALINE_INPUT_VELM */
    TESSALINE_EX2_VIDEO_OVERLAY = 25  /* -> TESSALINE_INPUT_VIDEO_OVERLAY */
} TessalineEx2Type;

/* ---- Kinds of Ex2 records: objType and subKind of QelTrackEx2Info --------
 * Object types pick the slot, pen and label of an object; the queue type is
 * the one whose record is not an object at all. */
typedef enum TessalineEx2ObjType {
    TESSALINE_EX2_OBJ_QUEUE = 18           /* a QelEx2QueueRecord */
} TessalineEx2ObjType;

typedef enum TessalineEx2SubKind {
    TESSALINE_EX2_SUB_OBJECT = 0,
    TESSALINE_EX2_SUB_OBJECT_UNMASKED = 1, /* keeps its newer attrFlags bits at another record size */
    TESSALINE_EX2_SUB_SELECTION = 2,       /* a QelEx2SelectionRecord */
    TESSALINE_EX2_SUB_ATTR_SMALL = 3,      /* with the block at attrBlockSmall */
    TESSALINE_EX2_SUB_ATTR_LARGE = 4       /* with the block at attrBlockLarge */
} TessalineEx2SubKind;

/* ---- Element slots: nType of DRAW_SetEnable, DRAW_SetPen, DRAW_SetLifeCount
 * One slot per kind of overlay: its enable flag, pen colour and life count.
 * Slots without a name here are kept but read by nothing. The EX2_ slots
 * colour Ex2 objects by their object type (the smart-motion layer borrows
 * the first two). */
typedef enum TessalineElement {
    TESSALINE_ELEMENT_ALL = -1,             /* DRAW_SetEnable only: every slot and the flow panel */
    TESSALINE_ELEMENT_TRACK = 1,            /* tracks, smart motion */
    TESSALINE_ELEMENT_ALARM = 2,            /* alarm look of rules and tracks; its life count is the alarm's */
    TESSALINE_ELEMENT_RULE = 3,             /* rules: geometry and texts; statistics; named regions */
    TESSALINE_ELEMENT_ALARM_TEXT = 4,       /* DRAW_SetPen: sets the alarm-text colour */
    TESSALINE_ELEMENT_MOVE_CHECK_GRID = 7,
    TESSALINE_ELEMENT_OBJECT_ID = 9,        /* the object-id text of tracks */
    TESSALINE_ELEMENT_FLOW_STAT_PANEL = 13, /* DRAW_SetEnable: the traffic-flow panel */
    TESSALINE_ELEMENT_EX2_OBJECTS = 14,     /* Ex2 object input and drawing */
    TESSALINE_ELEMENT_EX2_QUEUE_LINE = 15,
    TESSALINE_ELEMENT_EX2_HUMAN = 17,       /* Ex2 object type 1 */
    TESSALINE_ELEMENT_EX2_MOTOR_VEHICLE = 18, /* Ex2 object types 2 and 16 */
    TESSALINE_ELEMENT_EX2_NON_MOTOR_VEHICLE = 19, /* Ex2 object type 17 */
    TESSALINE_ELEMENT_EX2_TYPE_22 = 20,     /* Ex2 object type 22 */
    TESSALINE_ELEMENT_EX2_TYPE_23 = 21,     /* Ex2 object type 23 */
    TESSALINE_ELEMENT_SMART_MOTION = 23,
    TESSALINE_ELEMENT_STATISTICS = 25,      /* people-count statistics and the heat map */
    TESSALINE_ELEMENT_EX2_PACKAGE = 26,     /* Ex2 object type 45 */
    TESSALINE_ELEMENT_HIGHWAY_LANES = 27,   /* highway lanes of rules */
    TESSALINE_ELEMENT_WATER_LEVEL = 28,
    TESSALINE_ELEMENT_DETECT_REGION = 30,   /* detect regions of rules */
    TESSALINE_ELEMENT_EXCLUDE_REGION = 31,  /* exclude regions of rules */
    TESSALINE_ELEMENT_EX2_TYPE_50 = 32,     /* Ex2 object type 50 */
    TESSALINE_ELEMENT_EX2_BAG = 33,         /* Ex2 object type 48 */
    TESSALINE_ELEMENT_VELM_TEXT = 34,
    TESSALINE_ELEMENT_NAMED_REGION = 35,    /* named regions and image-summary polygons */
    TESSALINE_ELEMENT_VIDEO_OVERLAY_GRID = 36, /* also the smart-motion pen */
    TESSALINE_ELEMENT_ALARM_LEVEL_POINT = 38, /* alarm-level points of rules */
    TESSALINE_ELEMENT_EX2_TYPE_174 = 39,    /* Ex2 object type 174 */
    TESSALINE_ELEMENT_IOT_BOX = 41,         /* IoT-box panels */
    TESSALINE_ELEMENT_VELM_CIRCLE = 42,
    TESSALINE_ELEMENT_VELM_POLYLINE = 43,
    TESSALINE_ELEMENT_VELM_POLYGON = 44,
    TESSALINE_ELEMENT_EX2_ANIMAL = 45,      /* Ex2 object type 8 */
    TESSALINE_ELEMENT_COUNT = 46            /* slots 0..45; a higher nType answers 1 */
} TessalineElement;

/* ---- DRAW_Ioctl commands ------------------------------------------------ */
typedef enum TessalineIoctl {
    TESSALINE_IOCTL_ALARM_COUNT = 0,       /* u32: alarm count of alarm states 0 and 2; follow-track hold (0: 50) */
    TESSALINE_IOCTL_VALUE_1 = 1,           /* u32: stored (-1 stores 25), read by nothing */
    TESSALINE_IOCTL_NOTHING = 2,           /* 128 bytes: does nothing, answers 0 */
    TESSALINE_IOCTL_VIDEO_OBJECT_3 = 3,    /* u32: stored with the video object store */
    TESSALINE_IOCTL_VIDEO_OBJECT_4 = 4,    /* u32: stored with the video object store */
    TESSALINE_IOCTL_HIT_TEST = 6,          /* HitTestInfo; track boxes taken as stored */
    TESSALINE_IOCTL_VIDEO_OBJECT_INTERVAL = 7, /* u32: the video object store's interval (0: 30) */
    TESSALINE_IOCTL_HIT_TEST_SCALED = 8,   /* HitTestInfo; track boxes scaled from 0..1023 to 0..8191 */
    TESSALINE_IOCTL_ADD_NAME_FILTER = 9,   /* text bytes: one more name the VELM layer shows */
    TESSALINE_IOCTL_CLEAR_NAME_FILTER = 10 /* context not read: empties the VELM name filter */
} TessalineIoctl;
/* The first hit test of the process (6 or 8) fixes the track-box scale for
 * every later hit test of every port. */

/* ---- nType of DRAW_Reset (any type below 46 answers 1) ------------------ */
typedef enum TessalineReset {
    TESSALINE_RESET_TRACKS = 1,      /* every track and its pens */
    TESSALINE_RESET_ALARM_FLAGS = 2, /* the alarm counters of rules and tracks */
    TESSALINE_RESET_RULES = 3        /* every rule and extra rule, the video objects */
} TessalineReset;

/* ---- nClearType of DRAW_ClearQELConfigData -------------------------------
 * Both drop every track and the object styles of DRAW_SetTrackObjectColor;
 * other types do nothing. */
typedef enum TessalineClear {
    TESSALINE_CLEAR_TRACK_STYLES = 6,
    TESSALINE_CLEAR_TRACK_STYLES_8 = 8
} TessalineClear;

/* ---- Bits of DRAW_SetShowType ------------------------------------------- */
typedef enum TessalineShow {
    TESSALINE_SHOW_ALL_RULES = 0x1, /* clear: only rules in their alarm look */
    TESSALINE_SHOW_ALARMS = 0x2,    /* alarm looks (blinking) of rules */
    TESSALINE_SHOW_TRACKS = 0x4,
    TESSALINE_SHOW_DEFAULT = 0x7
} TessalineShow;

/* ---- nType of DRAW_SetShowTrackType ------------------------------------- */
typedef enum TessalineShowTrack {
    TESSALINE_SHOW_TRACKS_ALL = 0,
    TESSALINE_SHOW_TRACKS_IN_ALARM = 1 /* tracks and Ex2 objects only while in alarm */
} TessalineShowTrack;

/* ---- Types of DRAW_QELGeneralConfig blocks -------------------------------- */
typedef enum TessalineConfig {
    TESSALINE_CONFIG_RULE_DISPLAY = 3,
    TESSALINE_CONFIG_OBJECT_DISPLAY = 14,       /* Ex2 objects */
    TESSALINE_CONFIG_SMART_MOTION_DISPLAY = 23,
    TESSALINE_CONFIG_IOT_BOX_ASSETS = 40,
    TESSALINE_CONFIG_IOT_BOX_SWITCH = 41
} TessalineConfig;

/* ---- Keys of DRAW_SetKeyValue (any key is stored) ------------------------ */
typedef enum TessalineKey {
    /* i32; 0: congestion and vehicle-limit rules show no car number in their
     * statistics text (absent or any other value: shown) */
    TESSALINE_KEY_CONGESTION_CAR_NUMBER = 0x102001
} TessalineKey;

/* ---- DRAW_SetStringEncodeType and DRAW_SetLanguageEnvi ------------------- */
typedef enum TessalineEncoding {
    TESSALINE_ENCODING_ANSI = 0, /* the default: host texts in the ANSI code page */
    TESSALINE_ENCODING_UTF8 = 1  /* any value but 0 */
} TessalineEncoding;
typedef enum TessalineLanguage {
    TESSALINE_LANGUAGE_CHINESE = 0, /* the default */
    TESSALINE_LANGUAGE_ENGLISH = 1  /* any value but 0 */
} TessalineLanguage;

/* ---- Rule and event types ------------------------------------------------
 * One numbering for the rule type of rule records, the event type of alarm
 * records and the names of JSON documents. TESSALINE_EVENT_TYPES(X) lists
 * X(identifier, JSON name, code) in the order JSON names are looked up (a
 * code may have two names); TESSALINE_EVENT_<identifier> names each code. */
#define TESSALINE_EVENT_TYPES(X) \
    X(TRAFFIC_BACKING, "TrafficBacking", 293) \
    X(PRISONER_RISE_DETECTION, "PrisonerRiseDetection", 286) \
    X(ALARM_LOCAL, "AlarmLocal", 285) \
    X(VIDEO_MOTION, "VideoMotion", 284) \
    X(TRAFFIC_VEHICLE_IN_BUS_ROUTE, "TrafficVehicleInBusRoute", 283) \
    X(TRAFFIC_STAY, "TrafficStay", 282) \
    X(TRAFFIC_MANUAL_SNAP, "TrafficManualSnap", 280) \
    X(FACE_RECOGNITION, "FaceRecognition", 279) \
    X(PARKING_DETECTION, "ParkingDetection", 278) \
    X(TAKEN_AWAY_DETECTION, "TakenAwayDetection", 277) \
    X(IN_REGION_DETECTION, "InRegionDetection", 276) \
    X(RETROGRADE_DETECTION, "RetrogradeDetection", 275) \
    X(RUN_DETECTION, "RunDetection", 274) \
    X(CROSS_FENCE_DETECTION, "CrossFenceDetection", 287) \
    X(TRAFFIC_NO_PASSING, "TrafficNoPassing", 273) \
    X(ALL, "All", 1) \
    X(CROSS_LINE_DETECTION, "CrossLineDetection", 2) \
    X(CROSS_REGION_DETECTION, "CrossRegionDetection", 3) \
    X(PASTE_DETECTION, "PasteDetection", 4) \
    X(LEFT_DETECTION, "LeftDetection", 5) \
    X(STAY_DETECTION, "StayDetection", 6) \
    X(WANDER_DETECTION, "WanderDetection", 7) \
    X(PRESERVATION, "Preservation", 8) \
    X(MOVE_DETECTION, "MoveDetection", 9) \
    X(TAIL_DETECTION, "TailDetection", 10) \
    X(RIOTER_DETECTION, "RioterDetection", 11) \
    X(FIRE_DETECTION, "FireDetection", 12) \
    X(ELECTRO_SPARK_DETECTION, "ElectroSparkDetection", 272) \
    X(SMOKE_DETECTION, "SmokeDetection", 13) \
    X(FIGHT_DETECTION, "FightDetection", 14) \
    X(FLOW_STAT, "FlowStat", 15) \
    X(NUMBER_STAT, "NumberStat", 16) \
    X(CAMERA_COVERD_DETECTION, "CameraCoverdDetection", 17) \
    X(CAMERA_MOVED_DETECTION, "CameraMovedDetection", 18) \
    X(VIDEO_ABNORMAL_DETECTION, "VideoAbnormalDetection", 19) \
    X(VIDEO_BAD_DETECTION, "VideoBadDetection", 20) \
    X(TRAFFIC_CONTROL, "TrafficControl", 21) \
    X(TRAFFIC_ACCIDENT, "TrafficAccident", 22) \
    X(TRAFFIC_JUNCTION, "TrafficJunction", 23) \
    X(TRAFFIC_GATE, "TrafficGate", 24) \
    X(TRAFFIC_SNAPSHOT, "TrafficSnapshot", 25) \
    X(FACE_DETECTION, "FaceDetection", 26) \
    X(TRAFFIC_RUN_RED_LIGHT, "TrafficRunRedLight", 256) \
    X(TRAFFIC_OVER_LINE, "TrafficOverLine", 257) \
    X(TRAFFIC_RETROGRADE, "TrafficRetrograde", 258) \
    X(TRAFFIC_TURN_LEFT, "TrafficTurnLeft", 259) \
    X(TRAFFIC_TURN_RIGHT, "TrafficTurnRight", 260) \
    X(TRAFFIC_U_TURN, "TrafficU-Turn", 261) \
    X(TRAFFIC_OVER_SPEED, "TrafficOverSpeed", 262) \
    X(TRAFFIC_UNDER_SPEED, "TrafficUnderSpeed", 263) \
    X(TRAFFIC_PARKING, "TrafficParking", 264) \
    X(TRAFFIC_JAM, "TrafficJam", 27) \
    X(TRAFFIC_WRONG_ROUTE, "TrafficWrongRoute", 265) \
    X(TRAFFIC_CROSS_LANE, "TrafficCrossLane", 266) \
    X(TRAFFIC_OVER_YELLOW_LINE, "TrafficOverYellowLine", 267) \
    X(TRAFFIC_DRIVING_ON_SHOULDER, "TrafficDrivingOnShoulder", 268) \
    X(TRAFFIC_YELLOW_PLATE_IN_LANE, "TrafficYellowPlateInLane", 270) \
    X(TUMBLE_DETECTION, "TumbleDetection", 375) \
    X(STEREO_NUMBER_STAT, "StereoNumberStat", 527) \
    X(STEREO_MAN_NUM_DETECTION, "StereoManNumDetection", 526) \
    X(STEREO_FIGHT_DETECTION, "StereoFightDetection", 567) \
    X(STEREO_FALL_DETECTION, "StereoFallDetection", 569) \
    X(STEREO_STAY_DETECTION, "StereoStayDetection", 570) \
    X(STEREO_DISTANCE_DETECTION, "StereoDistanceDetection", 568) \
    X(STEREO_BANK_NOTES_DETECTION, "StereoBankNotesDetection", 804) \
    X(VEHICLE_DETECT, "VehicleDetect", 575) \
    X(CROWD_DISTRI_MAP, "CrowdDistriMap", 556) \
    X(FACE_ANALYSIS, "FaceAnalysis", 26) \
    X(MAN_NUM_DETECTION, "ManNumDetection", 526) \
    X(QUEUE_DETECTION, "QueueDetection", 291) \
    X(TRAFFIC_TOLL_GATE, "TrafficTollGate", 288) \
    X(TRAFFIC_THROW, "TrafficThrow", 302) \
    X(TRAFFIC_PEDESTRAIN, "TrafficPedestrain", 301) \
    X(TRAFFIC_ROAD_CONSTRUCTION, "TrafficRoadConstruction", 538) \
    X(TRAFFIC_ROAD_BLOCK, "TrafficRoadBlock", 539) \
    X(TRAFFIC_FLOW_STAT, "TrafficFlowStat", 281) \
    X(CLIMB_DETECTION, "ClimbDetection", 296) \
    X(LEAVE_DETECTION, "LeaveDetection", 297) \
    X(STAY_ALONE_DETECTION, "StayAloneDetection", 624) \
    X(FINANCE_CONTRABAND_DETECT, "FinanceContrabandDetect", 769) \
    X(FINANCE_CASH_TRANSACTION, "FinanceCashTransaction", 770) \
    X(DISTANCE_DETECTION, "DistanceDetection", 586) \
    X(SPILLED_MATERIAL_DETECTION, "SpilledMaterialDetection", 584) \
    X(BANNER_DETECTION, "BannerDetection", 571) \
    X(ELEVATOR_ABNORMAL, "ElevatorAbnormal", 573) \
    X(DENSITY_DETECTION, "DensityDetection", 289) \
    X(SHOP_PRESENCE, "ShopPresence", 582) \
    X(FLOW_BUSINESS, "FlowBusiness", 590) \
    X(CITY_NON_MOTOR_PARKING, "CityNonMotorParking", 592) \
    X(CITY_MOTOR_PARKING, "CityMotorParking", 591) \
    X(NEAR_DISTANCE_DETECTION, "NearDistanceDetection", 372) \
    X(MAN_STAND_DETECTION, "ManStandDetection", 525) \
    X(AIRPLANE_DETECT, "AirplaneDetect", 601) \
    X(PHONE_CALL_DETECT, "PhoneCallDetect", 602) \
    X(SMOKING_DETECT, "SmokingDetect", 603) \
    X(FLOATING_OBJECT_DETECTION, "FloatingObjectDetection", 599) \
    X(HOLD_UMBRELLA, "HoldUmbrella", 606) \
    X(GARBAGE_EXPOSURE, "GarbageExposure", 607) \
    X(DUSTBIN_OVERFLOW, "DustbinOverflow", 608) \
    X(DOOR_FRONT_DIRTY, "DoorFrontDirty", 609) \
    X(AUDIO_ABNORMAL_DETECTION, "AudioAbnormalDetection", 294) \
    X(INTELLI_SHELF, "IntelliShelf", 631) \
    X(ANIMAL_DETECTION, "AnimalDetection", 646) \
    X(CONGESTION_DETECTION, "CongestionDetection", 644) \
    X(VEHICLE_LIMIT_DETECTION, "VehicleLimitDetection", 645) \
    X(WORK_CLOTHES_DETECTION, "WorkClothesDetection", 622) \
    X(AIRPORT_VEHICLE_DETECT, "AirportVehicleDetect", 650) \
    X(PIG_TEMP_DETECTION, "PigTempDetection", 651) \
    X(HIGH_TOSS_DETECTION, "HighTossDetection", 653) \
    X(RADAR_LINE_DETECTION, "RadarLineDetection", 660) \
    X(RADAR_REGION_DETECTION, "RadarRegionDetection", 661) \
    X(WALK_DETECTION, "WalkDetection", 666) \
    X(BACK_TO_DETECTION, "BackToDetection", 667) \
    X(WRITE_ON_THE_BOARD_DETECTION, "WriteOnTheBoardDetection", 668) \
    X(GENERATE_GRAPH_DETECTION, "GenerateGraphDetection", 612) \
    X(WORK_STAT_DETECTION, "WorkStatDetection", 628) \
    X(QUEUE_STAY_DETECTION, "QueueStayDetection", 610) \
    X(QUEUE_NUM_DETECTION, "QueueNumDetection", 611) \
    X(ACTIVITY_ANALYSE, "ActivityAnalyse", 772) \
    X(PARKING_SPACE_DETECTION, "ParkingSpaceDetection", 563) \
    X(SLEEP_DETECT, "SleepDetect", 670) \
    X(WALK_AROUND_DETECT, "WalkAroundDetect", 671) \
    X(PLAY_MOBILEPHONE, "PlayMobilephone", 768) \
    X(PRAM_DETECTION, "PramDetection", 773) \
    X(BIG_BAGGAGE_DETECTION, "BigBaggageDetection", 775) \
    X(TICKET_EVADE_DETECTION, "TicketEvadeDetection", 777) \
    X(STEREO_PRAM_DETECTION, "StereoPramDetection", 774) \
    X(STEREO_BIG_BAGGAGE_DETECTION, "StereoBigBaggageDetection", 776) \
    X(STEREO_TICKET_EVADE_DETECTION, "StereoTicketEvadeDetection", 778) \
    X(PARKING_DETECTION_FOR_KELD, "ParkingDetectionForKELD", 779) \
    X(TRAFFIC_JAM_FOR_KELD, "TrafficJamForKELD", 780) \
    X(TRAFFIC_ACCIDENT_FOR_KELD, "TrafficAccidentForKELD", 781) \
    X(TRAFFIC_FLOW_FOR_KELD, "TrafficFlowForKELD", 782) \
    X(TRAFFIC_FLOW_OVER, "TrafficFlowOver", 783) \
    X(TRUCK_NOT_CLEAN_FOR_KELD, "TruckNotCleanForKELD", 784) \
    X(ROAD_OCCUPATION_BY_FOREIGN_OBJECT, "RoadOccupationByForeignObject", 785) \
    X(TRAFFIC_VEHICLE_CLEANLINESS_DETECT, "TrafficVehicleCleanlinessDetect", 786) \
    X(TRAFFIC_BOARD_DETECT, "TrafficBoardDetect", 787) \
    X(NON_MOTOR_ENTRYING, "NonMotorEntrying", 788) \
    X(FIRE_LANE_DETECTION, "FireLaneDetection", 789) \
    X(TRAFFIC_NONMOTOR_DETECT, "TrafficNonmotorDetect", 790) \
    X(FIRE_LINE_DETECTION, "FireLineDetection", 791) \
    X(OBJECT_PLACEMENT_DETECTION, "ObjectPlacementDetection", 792) \
    X(OBJECT_REMOVAL_DETECTION, "ObjectRemovalDetection", 793) \
    X(DISTRESS_DETECTION, "DistressDetection", 794) \
    X(CONVEYER_BELT_DETECTION, "ConveyerBeltDetection", 795) \
    X(CONVEYOR_BELT_BULK, "ConveyorBeltBulk", 796) \
    X(CONVEYOR_BELT_NON_LOAD, "ConveyorBeltNonLoad", 797) \
    X(CONVEYOR_BELT_RUN_OFF, "ConveyorBeltRunOff", 798) \
    X(CONVEYOR_BLOCK_DETECTION, "ConveyorBlockDetection", 799) \
    X(MATERIAL_FLOW_STATUS_DETECTION, "MaterialFlowStatusDetection", 818) \
    X(STREET_SUNCURE, "StreetSuncure", 800) \
    X(HUDDLE_MATERIAL, "HuddleMaterial", 801) \
    X(OUTDOOR_AD, "OutdoorAD", 802) \
    X(TRAFFIC_PARKING_SPACE_NO_PARKING, "TrafficParkingSpaceNoParking", 300) \
    X(TRAFFIC_PARKING_SPACE_PARKING, "TrafficParkingSpaceParking", 299) \
    X(FIRE_WARNING, "FireWarning", 581) \
    X(PARKING_STATUS_CHANGE_DETECTION, "ParkingStatusChangeDetection", 803) \
    X(PARKING_LOT_STATUS_DETECTION, "ParkingLotStatusDetection", 663) \
    X(FIRE_EXTINGUISHER_DETECTION, "FireExtinguisherDetection", 805) \
    X(RIDING_MOTOR_CYCLE, "RidingMotorCycle", 806) \
    X(TRASH_WITHOUT_COVER_DETECTION, "TrashWithoutCoverDetection", 807) \
    X(BREAK_RULE_BUILDING_DETECTION, "BreakRuleBuildingDetection", 808) \
    X(FISHING_DETECTION, "FishingDetection", 809) \
    X(OBJECT_APPEAR_DETECTION, "ObjectAppearDetection", 810) \
    X(OBJECT_DISAPPEAR_DETECTION, "ObjectDisappearDetection", 811) \
    X(OBJECT_STATE_DETECTION, "ObjectStateDetection", 812) \
    X(SAME_OBJECT_SEARCH_COUNT, "SameObjectSearchCount", 813) \
    X(SAME_OBJECT_SEARCH_DETECT, "SameObjectSearchDetect", 814) \
    X(ACTION_COUNT, "ActionCount", 815) \
    X(GENEAL_ATTITUDE, "GenealAttitude", 816) \
    X(OBJECT_NUM_DETECTION, "ObjectNumDetection", 817) \
    X(REGION_PROPORTION_DETECTION, "RegionProportionDetection", 819) \
    X(NO_RULER_WATER_LEVEL_DETECTION, "NoRulerWaterLevelDetection", 821) \
    X(DIAL_RECOGNITION, "DialRecognition", 822) \
    X(CROWD_POSTURE_DETECTION, "CrowdPostureDetection", 823) \
    X(VEHICLE_POSTURE_DETECTION, "VehiclePostureDetection", 824)

#define TESSALINE_EVENT_ENUMERATOR_(id, name, code) TESSALINE_EVENT_##id = code,
typedef enum TessalineEventType {
    TESSALINE_EVENT_TYPES(TESSALINE_EVENT_ENUMERATOR_)
    TESSALINE_EVENT_UNKNOWN = 65535 /* a JSON name that the list lacks */
} TessalineEventType;
#undef TESSALINE_EVENT_ENUMERATOR_

#endif
