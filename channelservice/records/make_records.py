#!/usr/bin/env python3
"""Writes the bundled update records (NN-name.json, the readable record form) from real channel data.

usage: make_records.py REALDATA_DIR [OUT_DIR]

Services and their keys come from the Enigma2 lamedb (serviceId = SID, pmtPid from c:19, pcrPid from
c:03, else the video PID c:00), frequencies from satellites.xml. Transponder identifiers: identA is
the transport stream id, identB the original network id. Satellite positions in tenths of a degree
(192 = 19.2E). When receivers/satellite.json exists, each record is checked against it and the
satellite index of 19.2E is taken from it.
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
RECEIVER = os.path.join(HERE, "..", "..", "receivers", "satellite.json")
RADIO_TYPES = {2, 10}


def read_lamedb(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    tps, services, i = {}, [], lines.index("transponders") + 1
    while lines[i] != "end":
        ns, tsid, onid = (int(x, 16) for x in lines[i].split(":"))
        p = lines[i + 1].strip().split(" ", 1)[1].split(":")
        tps[(ns, tsid, onid)] = {"freq": int(p[0]), "sr": int(p[1]), "pol": int(p[2]),
                                 "system": int(p[7]) if len(p) > 7 else 0, "mod": int(p[8]) if len(p) > 8 else 1}
        i += 3
    i = lines.index("services") + 1
    while lines[i] != "end":
        k = lines[i].split(":")
        pids = dict((c[2:4], int(c[4:8], 16)) for c in lines[i + 2].split(",") if c.startswith("c:"))
        provider = lines[i + 2].split(",")[0][2:] if lines[i + 2].startswith("p:") else ""
        services.append({"sid": int(k[0], 16), "ns": int(k[1], 16), "tsid": int(k[2], 16), "onid": int(k[3], 16),
                         "type": int(k[4]), "name": lines[i + 1], "provider": provider, "pids": pids})
        i += 3
    return tps, services


def read_satellites(path):
    sats = {}
    for sat in ET.parse(path).getroot():
        sats[int(sat.get("position"))] = [
            {"freq": int(t.get("frequency")), "sr": int(t.get("symbol_rate")), "pol": int(t.get("polarization")),
             "system": int(t.get("system", "0")), "mod": int(t.get("modulation", "1"))} for t in sat]
    return sats


def latin1_name(text, chars):
    return text.encode("latin-1", "replace").decode("latin-1")[:chars]


def find_service(services, position, name):
    for s in services:
        if s["ns"] >> 16 == position and s["name"] == name and "19" in s["pids"]:
            return s
    raise SystemExit(f"make_records: no service '{name}' with a PMT PID at position {position}")


def service_record(s, sat_index, keys=None):
    sid, pmt, pcr = keys or (s["sid"], s["pids"]["19"], s["pids"].get("03", s["pids"].get("00", 0)))
    return {"satIndex": sat_index, "tuners": 3, "serviceId": sid, "pmtPid": pmt, "pcrPid": pcr,
            "name": latin1_name(s["name"], 22), "provider": latin1_name(s["provider"], 20)}


def transponder_record(t, sat_index, tsid, onid):
    return {"satIndex": sat_index, "frequency": round(t["freq"] / 1000), "symbolRate": round(t["sr"] / 1000),
            "identA": tsid, "identB": onid, "modulation": max(1, min(2, t["mod"])), "system": 1 if t["system"] else 0,
            "polarisation": 1 if t["pol"] == 0 else 0}


def satellite_record(position, name, tp_count):
    return {"tpCount": tp_count, "name": name, "position": position}


class Builder:
    def __init__(self, realdata):
        self.tps, self.services = read_lamedb(os.path.join(realdata, "lamedb-2026-04-11"))
        self.sats = read_satellites(os.path.join(realdata, "satellites-2026-03-29.xml"))
        self.receiver = json.load(open(RECEIVER)) if os.path.exists(RECEIVER) else None
        self.records = []

    def sat_index(self, position):
        sats = (self.receiver or {}).get("satellites", [])
        for i, sat in enumerate(sats):
            if sat.get("position") == position:
                return i
        return 0

    def lamedb_tp(self, s):
        return self.tps[(s["ns"], s["tsid"], s["onid"])]

    def unused_tp(self, position, skip=0):
        """A real transponder of satellites.xml that the lamedb does not list at this position."""
        used = {(t["freq"] // 1000, t["pol"]) for (ns, _, _), t in self.tps.items() if ns >> 16 == position}
        free = [t for t in self.sats[position] if (t["freq"] // 1000, t["pol"]) not in used]
        return free[skip]

    def add(self, slug, comment, stype, position, satname, old, old_tp, new, new_tp):
        idx = self.sat_index(position)
        tp_count = sum(1 for (ns, _, _) in self.tps if ns >> 16 == position)
        self.records.append((slug, {"comment": comment, "serviceType": stype,
                                    "satellite": satellite_record(position, satname, tp_count),
                                    "oldService": old, "oldTransponder": old_tp,
                                    "newService": new, "newTransponder": new_tp}))

    def frequency_change(self, slug, position, satname, name, new_tp, new_ids, pid_step):
        s = find_service(self.services, position, name)
        i = self.sat_index(position)
        old = service_record(s, i)
        new = service_record(s, i, (old["serviceId"], old["pmtPid"] + pid_step, old["pcrPid"] + pid_step))
        t_old = transponder_record(self.lamedb_tp(s), i, s["tsid"], s["onid"])
        t_new = transponder_record(new_tp, i, *new_ids)
        stype = 1 if s["type"] in RADIO_TYPES else 0
        comment = (f"frequency change: {name} moves from {t_old['frequency']} to {t_new['frequency']} MHz "
                   f"with PMT/PCR PIDs {new['pmtPid']}/{new['pcrPid']}")
        self.add(slug, comment, stype, position, satname, old, t_old, new, t_new)

    def new_service(self, slug, position, satname, name, note=""):
        s = find_service(self.services, position, name)
        i = self.sat_index(position)
        rec = service_record(s, i)
        tp = transponder_record(self.lamedb_tp(s), i, s["tsid"], s["onid"])
        stype = 1 if s["type"] in RADIO_TYPES else 0
        self.add(slug, f"new service: {name} on {tp['frequency']} MHz{note}", stype, position, satname, rec, tp, rec, tp)

    def already_applied(self, slug, position, satname, name, pid_step):
        s = find_service(self.services, position, name)
        i = self.sat_index(position)
        new = service_record(s, i)
        old = dict(new, pmtPid=new["pmtPid"] - pid_step, pcrPid=new["pcrPid"] - pid_step)
        tp = transponder_record(self.lamedb_tp(s), i, s["tsid"], s["onid"])
        self.add(slug, f"skipped: {name} already has its new PIDs on the receiver", 0, position, satname,
                 old, tp, new, tp)

    def write(self, out):
        os.makedirs(out, exist_ok=True)
        for f in os.listdir(out):
            if re.match(r"^\d\d-.*\.json$", f):
                os.remove(os.path.join(out, f))
        for n, (slug, rec) in enumerate(self.records, 1):
            with open(os.path.join(out, f"{n:02d}-{slug}.json"), "w", encoding="ascii") as f:
                json.dump(rec, f, indent=2, ensure_ascii=True)
                f.write("\n")


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    b = Builder(sys.argv[1])
    astra = "Astra 19.2E"
    b.frequency_change("das-erste-hd", 192, astra, "Das Erste HD", b.lamedb_tp(find_service(b.services, 192, "phoenix HD")),
                       (0x0401, 0x0001), 16)
    b.frequency_change("zdf-hd", 192, astra, "ZDF HD", b.unused_tp(192, 0), (0x0500, 0x0001), 16)
    b.frequency_change("wdr-2", 192, astra, "WDR 2", b.unused_tp(192, 1), (0x0501, 0x0001), 16)
    b.new_service("one-hd", 192, astra, "ONE HD")
    b.new_service("swr1-bw", 192, astra, "SWR1 BW")
    b.already_applied("phoenix-hd", 192, astra, "phoenix HD", 16)
    b.new_service("channel-4-hd-other-satellite", 282, "Astra 28.2E", "Channel 4 HD",
                  " (28.2E: skipped by a receiver that has no satellite at that position)")
    b.write(sys.argv[2] if len(sys.argv) == 3 else HERE)


if __name__ == "__main__":
    main()
